#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <string>

#include "core/Label.h"

namespace vp::ui {

// The model's font; `hardEdges` turns off antialiasing so that drawn text adds no blended pixels.
QFont QFontOf(const FontSpec& font, bool hardEdges = false);

// The model's single-byte (Windows-1252) text.
QString FromCp1252(const std::string& text);
// Text for the model; what the code page cannot hold becomes '?'.
std::string ToCp1252(const QString& text);

// Toggles stay-on-top without hiding the window.
// WORKAROUND(Qt 6.4): setWindowFlag() would hide the window and recreate its X window.
void SetStayOnTop(QWidget& window, bool onTop);

}  // namespace vp::ui
