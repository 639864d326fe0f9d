#pragma once
// Files: the documents directory (saved files, read and written) and the
// resource directory (the content pack, read only).
#include <optional>
#include <string>

namespace tb {

enum class Directory { documents, resources };

class Storage {
public:
    Storage(std::string documentsDir, std::string resourcesDir);

    const std::string& documentsDir() const { return documents_; }
    const std::string& resourcesDir() const { return resources_; }
    std::string pathOf(Directory dir, const std::string& name) const;

    bool exists(Directory dir, const std::string& name) const;
    // The whole file, or nothing when it is missing or unreadable.
    std::optional<std::string> read(Directory dir, const std::string& name) const;
    // Writes beside the file, flushes it to disk and renames it over the old
    // one, so a crash leaves either the old or the new file, never a torn one.
    bool writeDocument(const std::string& name, const std::string& content) const;

private:
    std::string documents_, resources_;
};

}  // namespace tb
