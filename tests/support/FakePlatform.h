#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Platform.h"

namespace vp::test {

class RecordingErrorBox : public IErrorBox {
public:
    struct Shown {
        std::string title;
        std::string text;
    };
    std::vector<Shown> shown;
    bool answerOk = true;

    bool Show(const std::string& title, const std::string& text) override {
        shown.push_back({title, text});
        return answerOk;
    }
};

// Serves the program's own pictures for every path except those marked missing; records the order.
class FakePictureLoader : public IPictureLoader {
public:
    std::set<std::string> missing;
    std::vector<std::string> loaded;
    // The idle picture file's size, when it should differ from the built-in default's.
    int idleWidth = 32;
    int idleHeight = 48;
    PicturePtr LoadFromFile(const std::string& path) override;
};

class RecordingOpener : public IUrlOpener {
public:
    std::vector<std::string> opened;
    void Open(const std::string& address) override { opened.push_back(address); }
};

class FakeProcess : public IProcess {
public:
    std::string path = "/opt/veltrane/VeltranePro";
    int kills = 0;
    std::string ExecutablePath() override { return path; }
    void KillNow() override { ++kills; }
};

}  // namespace vp::test
