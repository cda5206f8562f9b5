#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/SettingsRequests.h"

namespace vp {

// Requests to show the Settings window, between starts of the same copy, as datagrams on a socket
// in a folder of the user's alone: <runtime folder>/VeltranePro 1.0/<RequestSocketNameOf(copy)>,
// the runtime folder being $XDG_RUNTIME_DIR. A request is one fixed datagram; anything else that
// arrives is read and dropped. The first copy of a name to start listens; a later one finds it
// answering and leaves it the socket, and takes over a socket whose listener is gone.
class SettingsRequestSocket final : public ISettingsRequests {
public:
    // Listens for requests to `copy`; none where the runtime folder is no absolute path, the
    // folder cannot be made or is not the user's alone, or a running copy listens already.
    static std::unique_ptr<SettingsRequestSocket> Listen(const std::string& runtimeFolder,
                                                         std::string_view copy);
    // Sends the request to the copy that listens; true when one took it.
    static bool Send(const std::string& runtimeFolder, std::string_view copy);

    SettingsRequestSocket(const SettingsRequestSocket&) = delete;
    SettingsRequestSocket& operator=(const SettingsRequestSocket&) = delete;
    // Removes the socket, unless another copy took its name over meanwhile.
    ~SettingsRequestSocket() override;

    int Fd() const override { return socket_; }
    bool Take() override;

private:
    SettingsRequestSocket(std::string runtimeFolder, int socket, std::string name, dev_t device,
                          ino_t inode);

    // Where the socket is, found again when it goes: a descriptor kept for that would be one more
    // open file all the while.
    std::string runtimeFolder_;
    int socket_;
    std::string name_;
    // The socket's file as bound, to tell it from one another copy bound there since.
    dev_t device_;
    ino_t inode_;
};

}  // namespace vp
