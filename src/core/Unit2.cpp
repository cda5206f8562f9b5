#include "Unit2.h"

#include <string>

#include "Application.h"
#include "StrToInt.h"
#include "Unit1.h"

namespace vp {

TForm2::TForm2(Application& app) : Form("Form2"), app_(app) {
    Caption = "Settings";
    Width = 387;
    Height = 313;
    Style = FormStyle::fsSystemStayOnTop;
    Border = BorderStyle::bsSizeable;
    Visible = false;

    Place(GroupBox1, nullptr, 10, 5, 367, 110);
    GroupBox1.Caption = "Transparency";
    Place(Label1, &GroupBox1, 53, 1, 45, 15);
    Label1.Caption = "No Click";
    Place(Label3, &GroupBox1, 55, 15, 41, 15);
    Label3.Caption = "0 to 255";
    Place(Edit1, &GroupBox1, 37, 34, 80, 23);
    Edit1.Text = "100";
    Place(ScrollBar1, &GroupBox1, 9, 70, 121, 17);
    Place(Button1, &GroupBox1, 142, 34, 75, 25);
    Button1.Caption = "Set";
    Place(Label2, &GroupBox1, 256, 1, 45, 15);
    Label2.Caption = "On Click";
    Place(Label6, &GroupBox1, 259, 15, 41, 15);
    Label6.Caption = "0 to 255";
    Place(Edit2, &GroupBox1, 241, 34, 80, 23);
    Edit2.Text = "200";
    Place(ScrollBar2, &GroupBox1, 213, 70, 121, 17);

    Place(GroupBox2, nullptr, 10, 130, 367, 96);
    GroupBox2.Caption = "Size Image";
    Place(Label4, &GroupBox2, 28, 1, 85, 15);
    Label4.Caption = "Width 10  to 700";
    Place(Edit3, &GroupBox2, 37, 19, 80, 23);
    Edit3.Text = "Edit3";
    Place(ScrollBar3, &GroupBox2, 14, 55, 121, 17);
    Place(Button2, &GroupBox2, 142, 19, 75, 25);
    Button2.Caption = "Set";
    Place(Label5, &GroupBox2, 230, -1, 89, 15);
    Label5.Caption = "Height 10  to 700";
    Place(Edit4, &GroupBox2, 241, 21, 80, 23);
    Edit4.Text = "Edit4";
    Place(ScrollBar4, &GroupBox2, 213, 55, 121, 17);

    Place(Panel1, nullptr, 101, 233, 185, 70);
    Panel1.Visible = true;  // a panel here is a plain container, not a hidden indicator
    Place(CheckBox1, &Panel1, 19, 10, 135, 19);
    CheckBox1.Caption = "Follow Mouse Pointer";
    Place(CheckBox2, &Panel1, 19, 43, 102, 19);
    CheckBox2.Caption = "Hide Until Click";

    for (ScrollBar* bar : {&ScrollBar1, &ScrollBar2, &ScrollBar3, &ScrollBar4}) bar->PageSize = 0;

    ScrollBar1.OnChange = [this] { ScrollBar1Change(); };
    ScrollBar2.OnChange = [this] { ScrollBar2Change(); };
    ScrollBar3.OnChange = [this] { ScrollBar3Change(); };
    ScrollBar4.OnChange = [this] { ScrollBar4Change(); };
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    CheckBox1.OnChange = [this] { CheckBox1Change(); };
    CheckBox2.OnChange = [this] { CheckBox2Change(); };
    OnClose = [this] { FormClose(); };
}

void TForm2::Place(Control& control, Control* container, int left, int top, int width, int height) {
    control.Left = left;
    control.Top = top;
    control.Width = width;
    control.Height = height;
    controls_.push_back({&control, container});
}

Control* TForm2::ContainerOf(const Control& control) const {
    for (const Placement& p : controls_)
        if (p.control == &control) return p.container;
    return nullptr;
}

std::int32_t TForm2::Read(const char* name) {
    return app_.Svc().store.RegReadInt(app_.Form1().SettingsKey(), name);
}

void TForm2::Write(const char* name, std::int32_t value) {
    app_.Svc().store.RegWriteInt(app_.Form1().SettingsKey(), name, value);
}

// Each step that changes a control from its design state runs that control's handler, which writes
// the value back: a missing "followpointer" gets stored as 1, a missing "noclick" as 255.
void TForm2::StartupFillSteps1To6() {
    CheckBox2.SetChecked(Read("hideuntilclick") == 1);
    CheckBox1.SetChecked(Read("followpointer") == 1);
    const std::int32_t follow = Read("followpointer");
    if (follow != 1 && follow != 0) CheckBox1.SetChecked(true);
    PreviewOpacity();
    ScrollBar1.SetPosition(Read("noclick"));
    Edit1.Text = std::to_string(Read("noclick"));
    ScrollBar2.SetPosition(Read("onclick"));
    Edit2.Text = std::to_string(Read("onclick"));
}

void TForm2::StartupFillStep7() {
    const TForm1& form1 = app_.Form1();
    ScrollBar3.SetPosition(form1.ImageWidth);
    Edit3.Text = std::to_string(form1.ImageWidth);
    ScrollBar4.SetPosition(form1.ImageHeight);
    Edit4.Text = std::to_string(form1.ImageHeight);
}

void TForm2::PreviewOpacity() {
    const std::int32_t opacity = Read(CheckBox1.Checked() ? "noclick" : "onclick");
    app_.Form1().AlphaBlendValue = Form::AlphaOf(opacity);
}

void TForm2::ScrollBar1Change() {
    Write("noclick", ScrollBar1.Position());
    Edit1.Text = std::to_string(ScrollBar1.Position());
    PreviewOpacity();
}

void TForm2::ScrollBar2Change() {
    Write("onclick", ScrollBar2.Position());
    Edit2.Text = std::to_string(ScrollBar2.Position());
    PreviewOpacity();
}

void TForm2::ScrollBar3Change() {
    Write("width", ScrollBar3.Position());
    Edit3.Text = std::to_string(ScrollBar3.Position());
}

void TForm2::ScrollBar4Change() {
    Write("Height", ScrollBar4.Position());
    Edit4.Text = std::to_string(ScrollBar4.Position());
}

void TForm2::StoreFromEdit(Edit& edit, ScrollBar& bar, const char* name, std::int32_t min, std::int32_t max,
                           std::int32_t fallback) {
    const std::int32_t value = StrToInt(edit.Text);
    if (value >= min && value <= max) {
        Write(name, value);
        bar.SetPosition(value);
    } else {
        Write(name, fallback);
        bar.SetPosition(fallback);
        edit.Text = std::to_string(fallback);
    }
}

// A number out of range is no error: the fallback is stored and shown instead. Text that is no
// number raises and ends the click there, keeping what was stored before.
void TForm2::Button1Click() {
    StoreFromEdit(Edit1, ScrollBar1, "noclick", 0, 255, 100);
    StoreFromEdit(Edit2, ScrollBar2, "onclick", 0, 255, 100);
    PreviewOpacity();
}

// No preview and no resize: the overlay's size refresh applies the stored size.
void TForm2::Button2Click() {
    StoreFromEdit(Edit3, ScrollBar3, "width", 10, 700, 32);
    StoreFromEdit(Edit4, ScrollBar4, "Height", 10, 700, 64);
}

void TForm2::CheckBox1Change() {
    Write("followpointer", CheckBox1.Checked() ? 1 : 0);
    PreviewOpacity();
}

// Hiding until a click only makes sense beside the pointer, so it switches following on; switching it
// off leaves following as it is.
void TForm2::CheckBox2Change() {
    if (CheckBox2.Checked()) {
        Write("hideuntilclick", 1);
        CheckBox1.SetChecked(true);
    } else {
        Write("hideuntilclick", 0);
    }
}

// Hiding is the close's default; the overlay goes back above every window.
void TForm2::FormClose() { app_.Form1().Style = FormStyle::fsSystemStayOnTop; }

}  // namespace vp
