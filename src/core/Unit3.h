#pragma once

#include "Form.h"

namespace vp {

// The About window.
class TForm3 : public Form {
public:
    TForm3() : Form("Form3") {
        Caption = "About";
        Width = 371;
        Height = 260;
        Border = BorderStyle::bsDialog;
        Style = FormStyle::fsSystemStayOnTop;
    }
};

}  // namespace vp
