#pragma once

#include "CheckBox.h"
#include "Form.h"

namespace vp {

class Application;

// The Settings window.
class TForm2 : public Form {
public:
    explicit TForm2(Application& app);

    CheckBox CheckBox2{"CheckBox2"};

private:
    Application& app_;
};

}  // namespace vp
