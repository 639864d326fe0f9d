#pragma once
// Files: the documents directory (saved files, read and written) and the
// resource directory (the content pack, read only).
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
    bool ok() const { return status == Status::ok; }
};

class Storage {
public:
    // Creates the documents directory when needed.
    Storage(std::string documentsDir, std::string resourcesDir);
    // Writes what saveDocument queued before it goes.
    ~Storage();

    const std::string& documentsDir() const { return documents_; }
    const std::string& resourcesDir() const { return resources_; }
    std::string pathOf(Directory dir, const std::string& name) const;

    // True for a regular file (or a link to one), or a document saveDocument
    // has queued.
    bool exists(Directory dir, const std::string& name) const;
    // The whole file, or what kept it from being read; for a document
    // saveDocument has queued, the content queued last.
    FileRead readFile(Directory dir, const std::string& name) const;
    // The whole file, or nothing when it is missing or unreadable.
    std::optional<std::string> read(Directory dir, const std::string& name) const;
    // Writes into a fresh file of its own beside the target (created
    // exclusively, so it never follows a link or reuses another file),
    // flushes it to disk and renames it over the old one: a crash leaves
    // either the old or the new file, never a torn one. The first write of a
    // name removes what interrupted writes of it left behind.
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
    // Keeps `content` beside document `name` under a name no earlier copy
    // holds ("NAME.broken", then "NAME.broken-<date>-<time>[-n]"); returns
    // the copy's name, or nothing when no copy could be written.
    std::optional<std::string> keepAside(const std::string& name, const std::string& content) const;

private:
    void removeLeftoversOf(const std::string& name) const;
    std::string documents_, resources_;
    mutable std::mutex cleanedMutex_;  // the writer's thread writes too
    mutable std::set<std::string> cleaned_;  // names whose leftovers are gone
    std::unique_ptr<DocumentWriter> writer_;
};

}  // namespace tb
