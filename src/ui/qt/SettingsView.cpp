#include "SettingsView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "present/DialogFont.h"
#include "toolkit/qt/QtConvert.h"

namespace vp::ui {

namespace {

using Shown = ShownControl;
using Kind = Shown::Kind;

// A QGroupBox places children from its outer corner; the presenter places a group's controls in
// its client area. They therefore sit on a client widget kept on the box's contents rectangle.
class ClientGroupBox : public QGroupBox {
public:
    explicit ClientGroupBox(QWidget* parent) : QGroupBox(parent), client_(new QWidget(this)) {}
    QWidget* Client() const { return client_; }

protected:
    bool event(QEvent* e) override {
        const bool done = QGroupBox::event(e);
        switch (e->type()) {
            case QEvent::Resize:
            case QEvent::Polish:
            case QEvent::FontChange:
            case QEvent::StyleChange:
            case QEvent::ContentsRectChange:
                client_->setGeometry(contentsRect());
                break;
            default:
                break;
        }
        return done;
    }

private:
    QWidget* client_;
};

QRect QRectOf(const ClientRect& r) {
    return {r.left, r.top, r.width, r.height};
}

}  // namespace

SettingsView::SettingsView(Application& app) : presenter_(app, *this) {
    setObjectName(QString::fromStdString(presenter_.Window().name));
    setFont(QFontOf(DialogFont()));
    // The presenter measured its texts in the font the widget had before.
    presenter_.PlaceAgain();
    setWindowFlags(Qt::Window |
                   (presenter_.Window().stayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
    Build();
    Apply(presenter_.Update());
}

TextExtent SettingsView::Measure(const std::string& text) const {
    // As a QLabel sizes its plain text.
    const QRect r = QFontMetrics(font()).boundingRect(
        0, 0, 2000, 2000, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, FromCp1252(text));
    return {r.width(), r.height()};
}

void SettingsView::Build() {
    const std::vector<Shown>& shown = presenter_.Controls();
    // What each container's controls sit on: a group box's client widget, a panel's frame.
    std::vector<QWidget*> holders(shown.size(), nullptr);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        QWidget* holder = s.container < 0 ? this : holders[static_cast<std::size_t>(s.container)];
        QWidget* widget = nullptr;
        switch (s.kind) {
            case Kind::kGroup: {
                auto* w = new ClientGroupBox(holder);
                holders[i] = w->Client();
                widget = w;
                break;
            }
            case Kind::kPanel: {
                auto* w = new QFrame(holder);
                w->setFrameStyle(QFrame::Panel | QFrame::Raised);
                w->setLineWidth(1);
                holders[i] = w;
                widget = w;
                break;
            }
            case Kind::kLabel: {
                auto* w = new QLabel(holder);
                w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w->setTextFormat(Qt::PlainText);
                widget = w;
                break;
            }
            case Kind::kEdit: {
                auto* w = new QLineEdit(holder);
                connect(w, &QLineEdit::textEdited, this,
                        [this, i](const QString& text) { presenter_.Edited(i, ToCp1252(text)); });
                connect(w, &QLineEdit::returnPressed, this, [this, i] {
                    presenter_.KeyPressed(SettingsPresenter::Key::kEnter, i,
                                          [this](std::size_t edit) { return EditText(edit); });
                });
                widget = w;
                break;
            }
            case Kind::kBar: {
                auto* w = new QScrollBar(Qt::Horizontal, holder);
                w->setFocusPolicy(Qt::StrongFocus);
                // WORKAROUND(Qt 6.4): QScrollBar starts with inverted controls, which on a
                // horizontal bar makes Left step up and Right step down; the wheel, which they
                // also turn round, then steps the way it turns.
                w->setInvertedControls(false);
                // The bar steps by itself, by the steps the presenter gave it; every position it
                // reports, each step of a drag included, goes to the model.
                connect(w, &QScrollBar::valueChanged, this,
                        [this, i](int value) { presenter_.ScrolledTo(i, value); });
                widget = w;
                break;
            }
            case Kind::kButton: {
                auto* w = new QPushButton(holder);
                w->setAutoDefault(false);
                connect(w, &QPushButton::clicked, this, [this, i] {
                    presenter_.Clicked(i, [this](std::size_t edit) { return EditText(edit); });
                });
                widget = w;
                break;
            }
            case Kind::kCheck: {
                auto* w = new QCheckBox(holder);
                connect(w, &QCheckBox::clicked, this, [this, i] { presenter_.Toggled(i); });
                widget = w;
                break;
            }
        }
        widget->setObjectName(QString::fromStdString(s.name));
        widgets_.push_back(widget);
    }
}

void SettingsView::Sync() {
    Apply(presenter_.Update());
    centring_.Take(presenter_.SyncShowing());
}

void SettingsView::Apply(const SettingsPresenter::Changes& changes) {
    const SettingsPresenter::ShownWindow& window = presenter_.Window();
    if (changes.window & SettingsPresenter::kTitle) setWindowTitle(FromCp1252(window.title));
    if (changes.window & SettingsPresenter::kClientSize) {
        // A tiling Wayland compositor (sway) stretches a window of no fixed size over the output,
        // far from its controls laid out for one size; one whose least and largest sizes are
        // the same it floats. X11's window managers place it as it is, and there its frame stays
        // sizeable.
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            setFixedSize(window.clientWidth, window.clientHeight);
        else
            resize(window.clientWidth, window.clientHeight);
    }
    if (changes.window & SettingsPresenter::kStayOnTop) SetStayOnTop(*this, window.stayOnTop);
    for (const SettingsPresenter::ControlChange& c : changes.controls)
        ApplyToControl(c.index, c.fields);
}

void SettingsView::ApplyToControl(std::size_t index, Shown::Fields fields) {
    const Shown& s = presenter_.Controls()[index];
    QWidget* widget = widgets_[index];
    const QString text = FromCp1252(s.text);
    switch (s.kind) {
        case Kind::kGroup:
            if (fields & Shown::kText) static_cast<QGroupBox*>(widget)->setTitle(text);
            break;
        case Kind::kLabel:
            if (fields & Shown::kText) static_cast<QLabel*>(widget)->setText(text);
            break;
        case Kind::kEdit:
            if (fields & Shown::kText) static_cast<QLineEdit*>(widget)->setText(text);
            break;
        case Kind::kButton:
            if (fields & Shown::kText) static_cast<QPushButton*>(widget)->setText(text);
            break;
        case Kind::kCheck: {
            auto* w = static_cast<QCheckBox*>(widget);
            if (fields & Shown::kText) w->setText(text);
            const QSignalBlocker quiet(w);
            if (fields & Shown::kChecked) w->setChecked(s.checked);
            break;
        }
        case Kind::kBar: {
            auto* w = static_cast<QScrollBar*>(widget);
            const QSignalBlocker quiet(w);
            if (fields & Shown::kRange) {
                w->setRange(s.min, s.max);
                w->setSingleStep(s.lineStep);
                // Qt's page step is both the thumb's share and a trough click's step: the step
                // wins, as the thumb is at its smallest either way.
                w->setPageStep(s.pageStep);
            }
            if (fields & Shown::kPosition) w->setValue(s.position);
            break;
        }
        case Kind::kPanel:
            break;
    }
    if (fields & Shown::kPlace) widget->setGeometry(QRectOf(s.placeInContainer));
    if (fields & Shown::kVisible) widget->setVisible(s.visible);
    if (fields & Shown::kEnabled) widget->setEnabled(s.enabled);
}

std::string SettingsView::EditText(std::size_t index) const {
    return ToCp1252(static_cast<QLineEdit*>(widgets_[index])->text());
}

void SettingsView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        presenter_.KeyPressed(SettingsPresenter::Key::kEscape, std::nullopt,
                              [this](std::size_t edit) { return EditText(edit); })) {
        Sync();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The close button closes the model's window (its close handler runs, then it hides); the widget
// itself is only hidden, never destroyed, and keeps its values.
void SettingsView::closeEvent(QCloseEvent* event) {
    event->ignore();
    presenter_.Closed();
    Sync();
}

}  // namespace vp::ui
