#include "Unit2.h"

#include "Application.h"

namespace vp {

TForm2::TForm2(Application& app) : Form("Form2"), app_(app) {
    Caption = "Settings";
    Width = 387;
    Height = 313;
    Style = FormStyle::fsSystemStayOnTop;
    CheckBox2.Caption = "Hide Until Click";
    CheckBox2.Left = 19;
    CheckBox2.Top = 43;
    CheckBox2.Width = 102;
    CheckBox2.Height = 19;
}

}  // namespace vp
