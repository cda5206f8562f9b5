#pragma once

#include "Form.h"
#include "Label.h"
#include "Panel.h"

namespace vp {

// The About window: the product's title and a few lines of credits.
class TForm3 : public Form {
public:
    TForm3() : Form("Form3") {
        Caption = "About";
        Width = 371;
        Height = 260;
        Border = BorderStyle::bsDialog;
        Style = FormStyle::fsSystemStayOnTop;

        Label1.Caption = "Veltrane Pro 1.0";
        Label1.Font = TFont{"Arial", 24, 0, true, clBlack};
        Label1.Left = 24;
        Label1.Top = 16;

        Panel1.Visible = true;
        Panel1.Left = 82;
        Panel1.Top = 66;
        Panel1.Width = 207;
        Panel1.Height = 128;

        Label2.Caption = "Made for screen\nrecordings, demos\nand tutorials.";
        Label2.Left = 59;
        Label2.Top = 25;
    }

    Label Label1{"Label1"};
    Panel Panel1{"Panel1", ""};
    Label Label2{"Label2"};
};

}  // namespace vp
