#include "Unit1.h"

#include "Application.h"
#include "ExeBaseName.h"
#include "MousePicture.h"
#include "StateImages.h"
#include "Unit2.h"
#include "Unit3.h"

namespace vp {

namespace {

constexpr const char* kImage1Hint = "One Click - you can Move the Image. \r\nDouble Click - Quit";
constexpr const char* kDefaultPictureFile = "img\\mouse-empty.png";

}  // namespace

TForm1::TForm1(Application& app) : Form("Form1"), app_(app) {
    Caption = "Veltrane Pro 1.0";
    Border = BorderStyle::bsNone;
    Style = FormStyle::fsSystemStayOnTop;
    AlphaBlend = true;
    AlphaBlendValue = 255;
    Color = kKeyColor;
    Left = 359;
    Top = 208;
    Width = 1359;
    Height = 650;

    for (int n = 1; n <= kImageCount; ++n) {
        auto image = std::make_unique<Image>("Image" + std::to_string(n));
        image->Width = 32;
        image->Height = 48;
        image->Visible = n == 1 || n == kImageCount;
        image->Picture = n == kImageCount ? DefaultPicture() : DesignerPicture(n);
        images_[static_cast<std::size_t>(n - 1)] = std::move(image);
    }
    Image1().Transparent = true;
    Image1().ShowHint = true;
    Image1().Hint = kImage1Hint;
    Image37().Left = 68;
    Image37().Top = 40;
    Image37().AutoSize = true;
    for (auto& image : images_) Adopt(*image);

    Label5.Caption = "Label5";
    Label5.Left = 108;
    Label5.Top = 14;
    Label5.Font.Name = "Tahoma";
    Label5.Font.Height = 11;
    Adopt(Label5);
    Edit1.Visible = false;
    Edit2.Visible = false;

    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
    Timer3.OnTimer = [this] { Timer3Timer(); };
    Timer4.OnTimer = [this] { Timer4Timer(); };
    Timer5.OnTimer = [this] { Timer5Timer(); };
    MenuItem1.OnClick = [this] { MenuItem1Click(); };
    MenuItem2.OnClick = [this] { MenuItem2Click(); };
    MenuItem3.OnClick = [this] { MenuItem3Click(); };
    MenuItem4.OnClick = [this] { MenuItem4Click(); };
    TrayIcon1.Hint = "Veltrane 1.0";
    TrayIcon1.Icon = DrawTrayIcon();
    TrayIcon1.Visible = true;
}

std::string TForm1::SettingsKey() const { return SettingsKeyOf(ExeBaseName); }

void TForm1::FormCreate() {
    Services& s = app_.Svc();
    ColorKey = kKeyColor;

    // Loaded from the last image down; a missing file ends creation at that image.
    for (int n = 36; n >= 1; --n)
        ImageN(n).Picture = s.pictures.LoadFromFile(PlatformPath(std::string(StateImageFile(n)), s.rules));
    Image37().Picture = s.pictures.LoadFromFile(PlatformPath(kDefaultPictureFile, s.rules));

    Edit1.Text = s.process.ExecutablePath();
    Edit2.Text = ExeBaseNameOf(Edit1.Text, s.rules);
    ExeBaseName = Edit2.Text;

    CheckStoredSize();

    for (int n = 1; n <= 36; ++n) ImageN(n).Stretch = true;
    for (int n = 1; n <= 36; ++n) ImageN(n).Width = ImageWidth;
    for (int n = 1; n <= 36; ++n) ImageN(n).Height = ImageHeight;
    Image1().BringToFront();
    for (int n = 2; n <= 36; ++n) {
        ImageN(n).Left = 0;
        ImageN(n).Top = 0;
    }
}

// The stored size is taken when it is in range; otherwise the default picture's size is used, stored
// and given to the idle image and the window at once.
void TForm1::CheckStoredSize() {
    ISettingsStore& store = app_.Svc().store;
    const std::int32_t width = store.RegReadInt(SettingsKey(), "width");
    if (width >= 10 && width <= 700) {
        ImageWidth = width;
    } else {
        ImageWidth = Image37().Width;
        store.RegWriteInt(SettingsKey(), "width", ImageWidth);
        Image1().Width = ImageWidth;
        Width = ImageWidth;
    }
    const std::int32_t height = store.RegReadInt(SettingsKey(), "height");
    if (height >= 20 && height <= 700) {
        ImageHeight = height;
    } else {
        ImageHeight = Image37().Height;
        store.RegWriteInt(SettingsKey(), "height", ImageHeight);
        Image1().Height = ImageHeight;
        Height = ImageHeight;
    }
}

void TForm1::LightIndicator(Panel& panel) {
    KeyServices& keys = app_.Keys();
    const bool held = keys.KeyIsDown(keys.KeyCodeOfName(panel.Caption));
    panel.Color = held ? kLitColor : clBtnFace;
}

void TForm1::SelectImage(int n) {
    Image& image = ImageN(n);
    image.Visible = true;
    image.BringToFront();
}

void TForm1::Timer1Timer() {
    Panel* watched[kInputCount] = {&leftmouse, &middlemouse, &rightmouse, &ctrl, &shift, &alt};
    for (Panel* panel : watched) LightIndicator(*panel);

    InputState state{};
    for (int i = 0; i < kInputCount; ++i) state[static_cast<std::size_t>(i)] = watched[i]->IsLit();
    const bool anyLit = AnyWatchedLit();

    constexpr std::size_t kButtonRows = 4;
    for (std::size_t r = 0; r < kButtonRows; ++r)
        if (kStateRows[r].Matches(state)) SelectImage(kStateRows[r].image);

    std::int32_t opacity;
    if (app_.HideUntilClick() && !anyLit)
        opacity = 1;  // nearly invisible, yet still on screen; no store read
    else
        opacity = app_.Svc().store.RegReadInt(SettingsKey(), anyLit ? "onclick" : "noclick");
    AlphaBlendValue = AlphaOf(opacity);

    for (std::size_t r = kButtonRows; r < kStateRows.size(); ++r)
        if (kStateRows[r].Matches(state)) SelectImage(kStateRows[r].image);
}

void TForm1::Timer2Timer() {
    if (FollowActive != 1) return;
    int x = 0;
    int y = 0;
    if (!app_.Svc().input.CursorPos(x, y)) return;
    Left = x + kFollowOffset;
    Top = y;
    Style = FormStyle::fsSystemStayOnTop;
}

// The window takes the size cached by the previous refresh; the store is read afterwards, so a new
// size reaches the images one refresh before the window.
void TForm1::Timer4Timer() {
    ISettingsStore& store = app_.Svc().store;
    const std::int32_t follow = store.RegReadInt(SettingsKey(), "followpointer");
    Width = ImageWidth;
    Height = ImageHeight + kCaptionStrip;
    Border = BorderStyle::bsNone;
    FollowActive = follow == 1 ? 1 : 0;
    ImageWidth = store.RegReadInt(SettingsKey(), "width");
    ImageHeight = store.RegReadInt(SettingsKey(), "height");
    if (app_.SettingsVisible()) {
        for (int n = 1; n <= 36; ++n) ImageN(n).Width = ImageWidth;
        for (int n = 1; n <= 36; ++n) ImageN(n).Height = ImageHeight;
    }
}


void TForm1::MenuItem1Click() {
    app_.Form2().Show();
    Style = FormStyle::fsNormal;
}

void TForm1::MenuItem2Click() { app_.Form3().Show(); }

void TForm1::MenuItem3Click() { app_.Svc().opener.Open(app_.Svc().homepageAddress); }

// Closing the main window ends the program; nothing is asked and nothing is saved.
void TForm1::MenuItem4Click() { app_.Terminate(); }

void TForm1::Image1DblClick() { app_.Terminate(); }

void TForm1::Image1MouseDown(MouseButton, ShiftState, int x, int y) {
    DragOriginX = x;
    DragOriginY = y;
}

// Moving the window moves the picture with it, so the pressed point stays under the pointer.
void TForm1::Image1MouseMove(ShiftState shift, int x, int y) {
    if (!shift.left) return;
    Left = Left + x - DragOriginX;
    Top = Top + y - DragOriginY;
}


bool TForm1::AnyWatchedLit() const {
    return leftmouse.IsLit() || middlemouse.IsLit() || rightmouse.IsLit() || ctrl.IsLit() || shift.IsLit() ||
           alt.IsLit();
}

// Names a key held together with a watched button or modifier: a special key by its short caption,
// otherwise the highest character code whose key is held.
void TForm1::Timer5Timer() {
    if (!AnyWatchedLit()) {
        Label5.Caption.clear();
        return;
    }
    for (auto& k : Keyboard.All()) LightIndicator(k.panel);

    const KeyboardPanel* lit = nullptr;
    for (const auto& k : Keyboard.All())
        if (k.panel.IsLit()) {
            lit = &k;
            break;
        }
    if (lit) {
        Label5.Caption = lit->shortCaption;
    } else {
        KeyServices& keys = app_.Keys();
        for (int c = 1; c <= 150; ++c) {
            const std::string text(1, static_cast<char>(c));
            if (keys.KeyIsDown(keys.KeyCodeOfName(text))) Label5.Caption = text;
        }
    }
    Label5.Left = 5;
    Label5.Top = ImageHeight + 1;
    Label5.Show();
    Label5.BringToFront();
}

void TForm1::SetCaptionStartupLook() {
    Label5.Font.Color = clWhite;
    Label5.Font.Bold = true;
    Label5.Font.Size = 12;
    Label5.Color = clGray;
}

}  // namespace vp
