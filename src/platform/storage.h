// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Files: the documents directory (saved files, read and written) and the
// resource directory (the content pack, read only).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/document_writer.h"

namespace tb {

enum class Directory { documents, resources };

// What reading a file found: its text, or why there is none. A file that is
// there but cannot be read is not the same as no file at all.
struct FileRead {
    enum class Status { ok, absent, unreadable, notAFile };
    Status status = Status::absent;
    std::string text;    // the whole file when ok
    std::string reason;  // one line when unreadable or not a file
    // Unreadable because it is larger than a document may be; nothing was read.
    bool tooLarge = false;
    bool ok() const { return status == Status::ok; }
};

// No saved document of the game comes near this; a larger one is not read.
constexpr size_t kMaxDocumentBytes = 16u << 20;

class Storage {
public:
    // Creates the documents directory when needed. `documentsLocked`: this
    // process holds the documents folder's lock (see FolderLock), so no
    // other copy of the game writes there.
    Storage(std::string documentsDir, std::string resourcesDir, bool documentsLocked = false);
    // Writes what saveDocument queued before it goes.
    ~Storage();

    const std::string& documentsDir() const { return documents_; }
    const std::string& resourcesDir() const { return resources_; }
    std::string pathOf(Directory dir, const std::string& name) const;

    // True for a regular file (or a link to one), or a document saveDocument
    // has queued.
    bool exists(Directory dir, const std::string& name) const;
    // The whole file, or what kept it from being read; for a document
    // saveDocument has queued, the content queued last. A document larger
    // than kMaxDocumentBytes is unreadable and `tooLarge`, unread.
    FileRead readFile(Directory dir, const std::string& name) const;
    // The whole file, or nothing when it is missing or unreadable.
    std::optional<std::string> read(Directory dir, const std::string& name) const;
    // Writes into a fresh file of its own beside the target (created
    // exclusively, so it never follows a link or reuses another file),
    // flushes it to disk, renames it over the old one and flushes the folder:
    // a crash leaves either the old or the new file, never a torn one, and a
    // write reported done stays done through a power cut. The first write of
    // a name removes what interrupted writes of it left behind: all of it
    // while the documents folder is locked, else only what is too old to
    // belong to a write in progress.
    bool writeDocument(const std::string& name, const std::string& content) const;
    // Writes a document as writeDocument does. Once writesInBackground is
    // on, on a thread of its own: this returns at once, reads see the new
    // content, and `done` runs in a later deliverFinishedWrites. Otherwise
    // the write happens here and `done` runs before this returns.
    void saveDocument(const std::string& name, std::string content, WriteDone done = nullptr);
    // From now on saveDocument writes on a thread of its own.
    void writeInBackground();
    // Runs the answers of background writes finished since the last call.
    void deliverFinishedWrites();
    // Waits for every background write, then runs their answers.
    void finishWrites();
    // Keeps document `name` as it is on disk under a name no earlier copy
    // holds ("NAME.broken", then "NAME.broken-<date>-<time>[-n]"), without
    // reading or copying it: a second name for the same file, which stays
    // in place until a write replaces it (or, where the file system has no
    // such names, the file renamed). Returns the kept name, or nothing when
    // the file could not be kept.
    std::optional<std::string> keepAside(const std::string& name) const;
    // As keepAside(name); what was read of the file is not needed.
    std::optional<std::string> keepAside(const std::string& name, const std::string& /*content*/) const {
        return keepAside(name);
    }
    // A name beside document `name` that nothing holds yet, for writing its
    // content when the file itself cannot be used: "NAME.new-<date>-<time>[-n]".
    std::string newNameFor(const std::string& name) const;

private:
    void removeLeftoversOf(const std::string& name) const;
    // The first of "BASE", "BASE-<date>-<time>", "BASE-<date>-<time>-n"
    // (from the second with `stampedOnly`) that `take` does not find taken;
    // nothing when `take` fails otherwise or every name is taken.
    std::optional<std::string> firstFreeName(const std::string& base, bool stampedOnly,
                                             const std::function<int(const std::string& path)>& take) const;
    std::string documents_, resources_;
    bool documentsLocked_;
    mutable std::mutex cleanedMutex_;  // the writer's thread writes too
    mutable std::set<std::string> cleaned_;  // names whose leftovers are gone
    std::unique_ptr<DocumentWriter> writer_;
};

}  // namespace tb
