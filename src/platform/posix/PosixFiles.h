#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vp {

// The file operations the settings store is built from. Errors are errno values, or kNotRegular
// for a file that is a pipe, device or socket.
inline constexpr int kNotRegular = -1;

// The error as text: strerror's, or "not a regular file".
std::string ErrorText(int err);

// Closes the descriptor when it goes.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    // Closes now so that the caller sees the error (a late write-back failure shows up here).
    int Close();
    // Hands the descriptor on: it is no longer closed here.
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Reads a regular file of at most 1 MiB, following links. Returns 0 or an error.
int ReadRegularFile(const std::string& path, std::string& text);

// mkdir -p with mode 0700 for every folder it makes. Returns 0 or an error; `failed` names the
// path it failed on.
int MakeFolders(const std::string& folder, std::string& failed);

// The file that path names once every link on the way is followed: path itself when it is no
// link, or the file a link points to, whether that exists yet or not. Returns 0 or an error
// (ELOOP for a circle of links).
int FollowLinks(const std::string& path, std::string& target);

struct FileFailure {
    std::string_view step;  // what was being done, for the message
    int err;
};

// Replaces the file at path (no link) atomically by one holding text: a temporary file named
// tempPrefix + 6 random characters is written beside it, flushed to disk, given the old file's
// permission bits and owner (a new file is private) and renamed over it. A crash leaves the old
// file or the new one.
std::optional<FileFailure> ReplaceFile(const std::string& path, std::string_view text,
                                       std::string_view tempPrefix);

// Removes the regular files in folder named tempPrefix + 6 characters that were last changed
// before `before`: what a writer killed between creating and renaming its temporary file left.
// Errors are ignored; the next write tries again.
void RemoveStaleTemporaryFiles(const std::string& folder, std::string_view tempPrefix,
                               std::time_t before);

}  // namespace vp
