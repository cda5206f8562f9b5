#include "SystemKeyNames.h"

namespace vp::test {

namespace {

// What every layout here shares: letters and digits are named by the character they type.
KeyNames LettersAndDigits() {
    KeyNames names;
    for (int c = '0'; c <= '9'; ++c) names[c] = std::string(1, static_cast<char>(c));
    for (int c = 'A'; c <= 'Z'; ++c) names[c] = std::string(1, static_cast<char>(c));
    return names;
}

KeyNames With(KeyNames names, const KeyNames& more) {
    for (const auto& [code, name] : more) names[code] = name;
    return names;
}

}  // namespace

KeyNames WindowsUsKeyNames() {
    KeyNames names =
        With(LettersAndDigits(),
             {{3, "Scroll Lock"}, {8, "Backspace"},     {9, "Tab"},     {13, "Enter"},
              {16, "Shift"},      {17, "Ctrl"},         {18, "Alt"},    {19, "Pause"},
              {20, "Caps Lock"},  {27, "Esc"},          {32, "Space"},  {33, "Num 9"},
              {34, "Num 3"},      {35, "Num 1"},        {36, "Num 7"},  {37, "Num 4"},
              {38, "Num 8"},      {39, "Num 6"},        {40, "Num 2"},  {45, "Num 0"},
              {46, "Num Del"},    {106, "Num *"},       {107, "Num +"}, {109, "Num -"},
              {110, "Num Del"},   {111, "/"},           {144, "Pause"}, {145, "Scroll Lock"},
              {160, "Shift"},     {161, "Right Shift"}, {162, "Ctrl"},  {163, "Ctrl"},
              {164, "Alt"},       {165, "Alt"},         {186, ";"},     {187, "="},
              {188, ","},         {189, "-"},           {190, "."},     {191, "/"},
              {192, "`"},         {219, "["},           {220, "\\"},    {221, "]"},
              {222, "'"},         {226, "\\"}});
    for (int i = 0; i <= 9; ++i) names[96 + i] = "Num " + std::to_string(i);
    for (int i = 1; i <= 24; ++i) names[111 + i] = "F" + std::to_string(i);
    return names;
}

KeyNames WindowsGermanKeyNames() {
    // The layout's names are upper case; the A function gives them in the ANSI code page
    // (windows-1252), where the umlauts are single bytes.
    const std::string pad = " (ZEHNERTASTATUR)";
    const std::string ae = "\xC4", oe = "\xD6", ue = "\xDC", sz = "\xDF";
    KeyNames names = With(LettersAndDigits(), {{3, "ROLLEN-FESTSTELL"},
                                               {8, "R" + ue + "CKTASTE"},
                                               {9, "TABULATOR"},
                                               {13, "EINGABE"},
                                               {16, "UMSCHALT"},
                                               {17, "STRG"},
                                               {18, "ALT"},
                                               {19, "PAUSE"},
                                               {20, "FESTSTELL"},
                                               {27, "ESC"},
                                               {32, "LEER"},
                                               {33, "9" + pad},
                                               {34, "3" + pad},
                                               {35, "1" + pad},
                                               {36, "7" + pad},
                                               {37, "4" + pad},
                                               {38, "8" + pad},
                                               {39, "6" + pad},
                                               {40, "2" + pad},
                                               {45, "0" + pad},
                                               {46, "KOMMA" + pad},
                                               {106, "*" + pad},
                                               {107, "+" + pad},
                                               {109, "-" + pad},
                                               {110, "KOMMA" + pad},
                                               {111, "-"},
                                               {144, "PAUSE"},
                                               {145, "ROLLEN-FESTSTELL"},
                                               {160, "UMSCHALT"},
                                               {161, "UMSCHALT RECHTS"},
                                               {162, "STRG"},
                                               {163, "STRG"},
                                               {164, "ALT"},
                                               {165, "ALT"},
                                               {186, ue},
                                               {187, "+"},
                                               {188, ","},
                                               {189, "-"},
                                               {190, "."},
                                               {191, "#"},
                                               {192, oe},
                                               {219, sz},
                                               {220, "ZIRKUMFLEX"},
                                               {221, "AKUT"},
                                               {222, ae},
                                               {226, "<"}});
    for (int i = 0; i <= 9; ++i) names[96 + i] = std::to_string(i) + pad;
    for (int i = 1; i <= 12; ++i) names[111 + i] = "F" + std::to_string(i);
    return names;
}

KeyNames WineX11KeyNames() {
    KeyNames names =
        With(LettersAndDigits(),
             {{3, "Cancel"},        {8, "BackSpace"},  {9, "Tab"},           {12, "KP_Begin"},
              {13, "Return"},       {16, "Shift"},     {17, "Control"},      {18, "Alt"},
              {19, "Pause"},        {20, "Caps_Lock"}, {27, "Escape"},       {32, "space"},
              {33, "KP_Prior"},     {34, "KP_Next"},   {35, "KP_End"},       {36, "KP_Home"},
              {37, "KP_Left"},      {38, "KP_Up"},     {39, "KP_Right"},     {40, "KP_Down"},
              {44, "KP_Multiply"},  {45, "KP_Insert"}, {46, "KP_Delete"},    {47, "Alt"},
              {106, "KP_Multiply"}, {107, "KP_Add"},   {109, "KP_Subtract"}, {110, "KP_Delete"},
              {111, "/"},           {144, "Pause"},    {145, "Scroll_Lock"}, {146, "="},
              {160, "Shift"},       {161, "Shift"},    {162, "Control"},     {163, "Control"},
              {164, "Alt"},         {165, "Alt"},      {186, ";"},           {187, "="},
              {188, ","},           {189, "-"},        {190, "."},           {191, "/"},
              {192, "`"},           {219, "["},        {220, "\\"},          {221, "]"},
              {222, "'"},           {226, "<"}});
    for (int i = 1; i <= 12; ++i) names[111 + i] = "F" + std::to_string(i);
    return names;
}

}  // namespace vp::test
