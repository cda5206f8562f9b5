#pragma once

#include "core/Platform.h"

namespace vp::ui {

// Decodes picture files with Qt's image readers.
class QtPictureLoader : public IPictureLoader {
public:
    PicturePtr LoadFromFile(const std::string& path) override;
};

// The application's error box: modal, error icon, OK and Cancel.
class QtErrorBox : public IErrorBox {
public:
    bool Show(const std::string& title, const std::string& text) override;
};

// Web addresses go to the desktop's default handler.
class QtUrlOpener : public IUrlOpener {
public:
    void Open(const std::string& address) override;
};

}  // namespace vp::ui
