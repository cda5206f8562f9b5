#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreHarness.h"
#include "toolkit/qt/QtConvert.h"
#include "ui/qt/SettingsView.h"

namespace vp::test {
namespace {

using Log = std::vector<std::string>;
using Stored = std::map<std::string, std::int32_t>;
const std::string& kKey = CoreHarness::kKey;

// The program on fakes and a virtual clock, with the Settings window on the real X server. Started,
// the start-up task has filled the window from the store; the writes so far are forgotten.
struct Program {
    CoreHarness h;
    std::unique_ptr<ui::SettingsView> view;

    explicit Program(const Stored& stored, bool start = true) {
        for (const auto& [name, value] : stored) h.store.Set(kKey, name, value);
        h.Create();
        view = std::make_unique<ui::SettingsView>(h.app);
        h.app.OnDispatched = [this] { view->Sync(); };
        if (start) {
            h.app.Run(h.clock);
            h.clock.Advance(100);
        }
        h.store.writeLog.clear();
    }

    SettingsWindow& Model() { return h.Settings(); }

    template <class W>
    W* Find(const std::string& name) {
        W* w = view->findChild<W*>(QString::fromStdString(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The Settings command of the tray menu.
    bool OpenSettings() {
        h.app.Dispatch([this] { h.Overlay().OnSettingsChosen(); });
        return QTest::qWaitForWindowExposed(view.get());
    }

    template <class M>
    M& ModelOf(const std::string& name) {
        for (const SettingsWindow::Placement& place : Model().Controls())
            if (place.control->Name() == name) return dynamic_cast<M&>(*place.control);
        throw std::invalid_argument(name);
    }

    // The whole window, frame included, centred on the screen (the frame is known only once
    // mapped).
    bool WaitCentred() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return QTest::qWaitFor(
            [&] {
                return (view->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
            },
            2000);
    }

    void Type(const std::string& edit, const QString& text) {
        QLineEdit* e = Find<QLineEdit>(edit);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    void Click(const std::string& button) {
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
    }
    // A click on the box's indicator, where a user clicks.
    void Tick(const std::string& box) {
        QCheckBox* b = Find<QCheckBox>(box);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    std::int32_t StoredValue(const char* name) const { return h.store.Get(kKey, name); }
};

const Stored kUsual{{"noclick", 40},       {"onclick", 90}, {"followpointer", 1},
                    {"hideuntilclick", 0}, {"width", 120},  {"height", 90}};

QRect SliderRect(QScrollBar* bar) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider,
                                        bar);
}

Log Writes(const char* name, const QSignalSpy& spy) {
    Log log;
    for (const QList<QVariant>& args : spy)
        log.push_back(std::string(name) + "=" + std::to_string(args.at(0).toInt()));
    return log;
}

// _NET_WM_STATE of the window as the window manager keeps it.
QString WmState(QWidget* w) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(w->winId()), "_NET_WM_STATE"});
    xprop.waitForFinished();
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

TEST(SettingsView, WindowAndWidgetsFollowTheDesign) {
    Program p({}, /*start=*/false);
    ASSERT_TRUE(p.OpenSettings());
    SettingsWindow& m = p.Model();

    EXPECT_EQ(p.view->windowTitle(), "Settings");
    EXPECT_EQ(p.view->size(), QSize(m.Width, m.Height));
    EXPECT_TRUE(p.view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(p.WaitCentred()) << "frame at " << p.view->frameGeometry().x() << ","
                                 << p.view->frameGeometry().y();

    for (const SettingsWindow::Placement& place : m.Controls()) {
        const Control& c = *place.control;
        SCOPED_TRACE(c.Name());
        QWidget* w = p.Find<QWidget>(c.Name());
        ASSERT_NE(w, nullptr);

        // In its container's client area: a group box's below its caption, a panel's from its
        // corner.
        QWidget* holder = w->parentWidget();
        if (!place.container) {
            EXPECT_EQ(holder, p.view.get());
        } else if (dynamic_cast<const GroupBox*>(place.container)) {
            auto* group = p.Find<QGroupBox>(place.container->Name());
            EXPECT_EQ(holder->parentWidget(), group);
            EXPECT_EQ(holder->geometry(), group->contentsRect());
        } else {
            EXPECT_EQ(holder, p.Find<QFrame>(place.container->Name()));
        }

        const QRect designed(c.Left, c.Top, c.Width, c.Height);
        if (auto* label = dynamic_cast<const Label*>(&c)) {
            auto* l = qobject_cast<QLabel*>(w);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->text(), ui::FromCp1252(label->Caption));
            EXPECT_EQ(l->pos(), designed.topLeft());
            // Auto-sized: the whole text shows.
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
        } else {
            EXPECT_EQ(w->geometry(), designed);
        }
        // Nothing is cut off by its container (the one label designed one pixel above it aside).
        EXPECT_LE(w->geometry().right(), holder->width() - 1);
        EXPECT_LE(w->geometry().bottom(), holder->height() - 1);
        EXPECT_TRUE(w->isVisibleTo(p.view.get()));

        if (auto* group = dynamic_cast<const GroupBox*>(&c)) {
            EXPECT_EQ(qobject_cast<QGroupBox*>(w)->title(), QString::fromStdString(group->Caption));
        } else if (auto* edit = dynamic_cast<const Edit*>(&c)) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(w)->text(), QString::fromStdString(edit->Text));
        } else if (auto* bar = dynamic_cast<const ScrollBar*>(&c)) {
            auto* b = qobject_cast<QScrollBar*>(w);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->orientation(), Qt::Horizontal);
            EXPECT_EQ(b->minimum(), bar->Min());
            EXPECT_EQ(b->maximum(), bar->Max());
            EXPECT_EQ(b->value(), bar->Position());
            EXPECT_EQ(b->pageStep(), bar->LargeChange);
        } else if (auto* button = dynamic_cast<const Button*>(&c)) {
            EXPECT_EQ(qobject_cast<QPushButton*>(w)->text(),
                      QString::fromStdString(button->Caption));
        } else if (auto* box = dynamic_cast<const CheckBox*>(&c)) {
            auto* b = qobject_cast<QCheckBox*>(w);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->text(), QString::fromStdString(box->Caption));
            EXPECT_FALSE(b->isChecked());
            EXPECT_LE(b->sizeHint().width(), b->width()) << "caption cut off";
        } else if (dynamic_cast<const Panel*>(&c)) {
            auto* f = qobject_cast<QFrame*>(w);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->frameShape(), QFrame::Panel);
            EXPECT_EQ(f->frameShadow(), QFrame::Raised);
        }
    }
}

TEST(SettingsView, DraggingABarStoresEveryPositionItReports) {
    Program p(kUsual);
    ASSERT_TRUE(p.OpenSettings());
    QScrollBar* bar = p.Find<QScrollBar>("pressedOpacityBar");
    QSignalSpy reported(bar, &QScrollBar::valueChanged);

    const QPoint grip = SliderRect(bar).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    for (int dx = 3; dx <= 30; dx += 3) QTest::mouseMove(bar, grip + QPoint(dx, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(30, 0));

    ASSERT_GE(reported.count(), 3);
    EXPECT_EQ(p.h.store.writeLog, Writes("onclick", reported));
    const int last = reported.last().at(0).toInt();
    EXPECT_GT(last, 90);
    EXPECT_EQ(p.Model().pressedOpacityBar.Position(), last);
    EXPECT_EQ(p.StoredValue("onclick"), last);
    EXPECT_EQ(p.Find<QLineEdit>("pressedOpacityEdit")->text(), QString::number(last));
    // Following is ticked: the preview shows the idle opacity.
    EXPECT_EQ(p.h.Overlay().AlphaBlendValue, 40);
}

TEST(SettingsView, KeyStepsOnABarStoreEachPosition) {
    Program p(kUsual);
    ASSERT_TRUE(p.OpenSettings());
    QScrollBar* bar = p.Find<QScrollBar>("widthBar");
    const int start = bar->value();
    ASSERT_LT(start + 2, 700);

    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_End})
        QTest::keyClick(bar, key);

    const Log expected{"width=" + std::to_string(start + 1), "width=" + std::to_string(start + 2),
                       "width=10", "width=700"};
    EXPECT_EQ(p.h.store.writeLog, expected);
    EXPECT_EQ(p.Find<QLineEdit>("widthEdit")->text(), "700");
}

TEST(SettingsView, TypedNumberAndSetAreStoredAndMoveTheBar) {
    struct Case {
        const char* edit;
        const char* button;
        const char* bar;
        const char* typed;
        const char* name;
        int stored;
        const char* shown;
    };
    const Case cases[] = {
        {"idleOpacityEdit", "setOpacityButton", "idleOpacityBar", "050", "noclick", 50, "50"},
        {"idleOpacityEdit", "setOpacityButton", "idleOpacityBar", "300", "noclick", 100, "100"},
        {"pressedOpacityEdit", "setOpacityButton", "pressedOpacityBar", "-1", "onclick", 100,
         "100"},
        {"widthEdit", "setSizeButton", "widthBar", "5", "width", 32, "32"},
        {"heightEdit", "setSizeButton", "heightBar", "15", "Height", 15, "15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        Program p(kUsual);
        ASSERT_TRUE(p.OpenSettings());
        p.Type(c.edit, c.typed);
        // Typed text reaches the model before any button is pressed.
        EXPECT_EQ(p.ModelOf<Edit>(c.edit).Text, c.typed);
        EXPECT_TRUE(p.h.store.writeLog.empty());

        p.Click(c.button);

        EXPECT_TRUE(p.h.errorBox.shown.empty());
        EXPECT_EQ(p.StoredValue(c.name), c.stored);
        EXPECT_EQ(p.Find<QScrollBar>(c.bar)->value(), c.stored);
        EXPECT_EQ(p.Find<QLineEdit>(c.edit)->text(), c.shown);
    }
}

TEST(SettingsView, BadNumberShowsTheErrorBoxAndTheWindowGoesOn) {
    Program p(kUsual);
    ASSERT_TRUE(p.OpenSettings());

    p.Type("idleOpacityEdit", "12a");
    p.Click("setOpacityButton");
    ASSERT_EQ(p.h.errorBox.shown.size(), 1u);
    EXPECT_NE(p.h.errorBox.shown[0].text.find("12a"), std::string::npos);
    EXPECT_TRUE(p.h.store.writeLog.empty());
    EXPECT_EQ(p.Find<QScrollBar>("idleOpacityBar")->value(), 40);
    EXPECT_TRUE(p.view->isVisible());

    // A good first box is kept, stored and shown, though the second is bad.
    p.Type("idleOpacityEdit", "30");
    p.Type("pressedOpacityEdit", "");
    p.Click("setOpacityButton");
    EXPECT_EQ(p.h.errorBox.shown.size(), 2u);
    EXPECT_EQ(p.StoredValue("noclick"), 30);
    EXPECT_EQ(p.Find<QScrollBar>("idleOpacityBar")->value(), 30);
    EXPECT_EQ(p.Find<QLineEdit>("idleOpacityEdit")->text(), "30");
    EXPECT_EQ(p.StoredValue("onclick"), 90);

    // And the window works on.
    p.Type("pressedOpacityEdit", "7");
    p.Click("setOpacityButton");
    EXPECT_EQ(p.h.errorBox.shown.size(), 2u);
    EXPECT_EQ(p.StoredValue("onclick"), 7);
    EXPECT_EQ(p.Find<QScrollBar>("pressedOpacityBar")->value(), 7);
}

TEST(SettingsView, ModelChangesShowWithoutRunningHandlersAgain) {
    // Hide-until-click ticks following through its handler; a missing "noclick" comes back as 255.
    const Stored stored{{"onclick", 90},
                        {"followpointer", 0},
                        {"hideuntilclick", 1},
                        {"width", 120},
                        {"height", 90}};
    Log coreOnly;
    {
        CoreHarness h;
        for (const auto& [name, value] : stored) h.store.Set(kKey, name, value);
        h.Start();
        h.clock.Advance(100);
        coreOnly = h.store.writeLog;
    }
    CoreHarness h;
    for (const auto& [name, value] : stored) h.store.Set(kKey, name, value);
    h.Create();
    ui::SettingsView view(h.app);
    h.app.OnDispatched = [&] { view.Sync(); };
    h.app.Run(h.clock);
    h.clock.Advance(100);

    // The widgets showing the start-up fill made the model run nothing more.
    EXPECT_EQ(h.store.writeLog, coreOnly);
    ASSERT_NE(std::find(coreOnly.begin(), coreOnly.end(), "noclick=255"), coreOnly.end());
    SettingsWindow& m = h.Settings();
    for (auto* bar : {&m.idleOpacityBar, &m.pressedOpacityBar, &m.widthBar, &m.heightBar})
        EXPECT_EQ(view.findChild<QScrollBar*>(QString::fromStdString(bar->Name()))->value(),
                  bar->Position())
            << bar->Name();
    for (auto* edit : {&m.idleOpacityEdit, &m.pressedOpacityEdit, &m.widthEdit, &m.heightEdit})
        EXPECT_EQ(view.findChild<QLineEdit*>(QString::fromStdString(edit->Name()))->text(),
                  QString::fromStdString(edit->Text))
            << edit->Name();
    EXPECT_EQ(view.findChild<QLineEdit*>("idleOpacityEdit")->text(), "255");
    EXPECT_TRUE(view.findChild<QCheckBox*>("followCheck")->isChecked());
    EXPECT_TRUE(view.findChild<QCheckBox*>("hideUntilClickCheck")->isChecked());
    h.app.OnDispatched = nullptr;
}

TEST(SettingsView, CheckBoxClicksRunEachHandlerOnce) {
    Program p({{"noclick", 40}, {"onclick", 90}, {"followpointer", 0}, {"hideuntilclick", 0}});
    ASSERT_TRUE(p.OpenSettings());
    QCheckBox* follow = p.Find<QCheckBox>("followCheck");
    QCheckBox* hide = p.Find<QCheckBox>("hideUntilClickCheck");
    ASSERT_FALSE(follow->isChecked());

    // Ticking hide-until-click ticks following through the model; the widget shows it.
    p.Tick("hideUntilClickCheck");
    EXPECT_EQ(p.h.store.writeLog, (Log{"hideuntilclick=1", "followpointer=1"}));
    EXPECT_TRUE(hide->isChecked());
    EXPECT_TRUE(follow->isChecked());

    p.h.store.writeLog.clear();
    p.Tick("hideUntilClickCheck");
    p.Tick("followCheck");
    EXPECT_EQ(p.h.store.writeLog, (Log{"hideuntilclick=0", "followpointer=0"}));
    EXPECT_FALSE(follow->isChecked());
    EXPECT_EQ(p.h.Overlay().AlphaBlendValue, 90);  // not following: the pressed opacity
}

TEST(SettingsView, CloseButtonHidesAndReopeningShowsWhatIsStored) {
    Program p(kUsual);
    ASSERT_TRUE(p.OpenSettings());
    EXPECT_EQ(p.h.Overlay().Style, FormStyle::kNormal);
    p.Type("idleOpacityEdit", "77");  // typed, never set: dropped when the window shows again
    QTest::keyClick(p.Find<QScrollBar>("pressedOpacityBar"), Qt::Key_Right);
    p.Tick("hideUntilClickCheck");
    const WId window = p.view->winId();
    ASSERT_TRUE(p.WaitCentred());
    const QPoint place = p.view->frameGeometry().topLeft();

    // The window manager's close (Alt+F4 under openbox), as from the title bar's close button.
    p.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.view.get()));
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", "alt+F4"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.view->isVisible(); }, 5000));

    EXPECT_FALSE(p.Model().Visible);
    EXPECT_EQ(p.h.Overlay().Style, FormStyle::kStayOnTop);  // OnWindowClose ran
    EXPECT_TRUE(p.h.errorBox.shown.empty());

    ASSERT_TRUE(p.OpenSettings());
    EXPECT_EQ(p.view->winId(), window);
    EXPECT_EQ(p.Find<QLineEdit>("idleOpacityEdit")->text(), "40");
    EXPECT_EQ(p.Model().idleOpacityEdit.Text, "40");
    EXPECT_EQ(p.Find<QScrollBar>("pressedOpacityBar")->value(), 91);
    EXPECT_EQ(p.Find<QLineEdit>("pressedOpacityEdit")->text(), "91");
    EXPECT_TRUE(p.Find<QCheckBox>("hideUntilClickCheck")->isChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.view->frameGeometry().topLeft() == place; }, 2000))
        << "reopened at " << p.view->frameGeometry().x() << "," << p.view->frameGeometry().y();
}

TEST(SettingsView, StayOnTopTogglesInPlace) {
    Program p(kUsual);
    ASSERT_TRUE(p.OpenSettings());
    const WId window = p.view->winId();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return WmState(p.view.get()).contains("_NET_WM_STATE_ABOVE"); }, 3000));

    p.h.app.Dispatch([&] { p.Model().Style = FormStyle::kNormal; });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !WmState(p.view.get()).contains("_NET_WM_STATE_ABOVE"); }, 3000));
    EXPECT_TRUE(p.view->isVisible());

    p.h.app.Dispatch([&] { p.Model().Style = FormStyle::kStayOnTop; });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return WmState(p.view.get()).contains("_NET_WM_STATE_ABOVE"); }, 3000));
    EXPECT_TRUE(p.view->isVisible());
    EXPECT_EQ(p.view->winId(), window);
}

}  // namespace
}  // namespace vp::test
