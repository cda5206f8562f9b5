#pragma once

#include "Form.h"
#include "Label.h"
#include "Panel.h"

namespace vp {

// The About window: the product's title and a few lines of credits.
class AboutWindow : public Form {
public:
    AboutWindow() : Form("aboutWindow") {
        Caption = "About";
        Width = 371;
        Height = 260;
        Border = BorderStyle::kDialog;
        Style = FormStyle::kStayOnTop;

        titleLabel.Caption = "Veltrane Pro 1.0";
        titleLabel.Font = FontSpec{"Arial", 24, 0, true, kBlack};
        titleLabel.Left = 24;
        titleLabel.Top = 16;

        creditsPanel.Visible = true;
        creditsPanel.Left = 82;
        creditsPanel.Top = 66;
        creditsPanel.Width = 207;
        creditsPanel.Height = 128;

        creditsLabel.Caption = "Made for screen\nrecordings, demos\nand tutorials.";
        creditsLabel.Left = 59;
        creditsLabel.Top = 25;
    }

    Label titleLabel{"titleLabel"};
    Panel creditsPanel{"creditsPanel", ""};
    Label creditsLabel{"creditsLabel"};
};

}  // namespace vp
