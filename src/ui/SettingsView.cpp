#include "SettingsView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWindow>
#include <map>

#include "QtConvert.h"

namespace vp::ui {

namespace {

QString FromModel(const std::string& text) {
    return FromCp1252(text);
}

// The model keeps single-byte Windows-1252 text; what the code page cannot hold becomes '?'.
std::string ToModel(const QString& text) {
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> h;
        for (int b = 255; b >= 1; --b) {
            const QString c = FromCp1252(std::string(1, static_cast<char>(b)));
            if (c.size() == 1 && c[0] != QChar(0xFFFD))
                h.insert(c[0].unicode(), static_cast<char>(b));
        }
        return h;
    }();
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) s += bytes.value(c.unicode(), '?');
    return s;
}

// The component library places a group box's controls in its client area, below the caption and
// inside the frame; a QGroupBox places children from its outer corner. The controls therefore sit
// on a client widget kept on the box's contents rectangle, which follows the style and the font.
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

// The design sizes fit text of this size; the family comes with the program's dependencies.
QFont WindowFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    return font;
}

}  // namespace

SettingsView::SettingsView(Application& app) : app_(app), form_(app.Settings()) {
    setObjectName(QString::fromStdString(form_.Name()));
    setFont(WindowFont());
    setWindowFlags(Qt::Window | (form_.Style == FormStyle::kStayOnTop ? Qt::WindowStaysOnTopHint
                                                                      : Qt::WindowFlags()));
    onTop_ = form_.Style == FormStyle::kStayOnTop;
    Build();
    SyncControls();
}

void SettingsView::Build() {
    // Where each container's controls go: the window itself, a group box's client area, a panel.
    std::map<const Control*, QWidget*> holders{{nullptr, this}};
    for (const SettingsWindow::Placement& p : form_.Controls()) {
        QWidget* holder = holders.at(p.container);
        QWidget* widget = nullptr;
        if (auto* m = dynamic_cast<GroupBox*>(p.control)) {
            auto* w = new ClientGroupBox(holder);
            groups_.push_back({m, w, {}});
            holders[m] = w->Client();
            widget = w;
        } else if (auto* m = dynamic_cast<Panel*>(p.control)) {
            auto* w = new QFrame(holder);
            w->setFrameStyle(QFrame::Panel | QFrame::Raised);
            w->setLineWidth(1);
            holders[m] = w;
            widget = w;
        } else if (auto* m = dynamic_cast<Label*>(p.control)) {
            auto* w = new QLabel(holder);
            w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w->setTextFormat(Qt::PlainText);
            labels_.push_back({m, w, {}});
            widget = w;
        } else if (auto* m = dynamic_cast<Edit*>(p.control)) {
            auto* w = new QLineEdit(holder);
            const std::size_t i = edits_.size();
            edits_.push_back({m, w, {}});
            // No handler of its own: the text only has to reach the model for the Set buttons.
            connect(w, &QLineEdit::textEdited, this, [this, i](const QString& text) {
                edits_[i].text = ToModel(text);
                app_.Dispatch([this, i] { edits_[i].model->Text = edits_[i].text; });
            });
            widget = w;
        } else if (auto* m = dynamic_cast<ScrollBar*>(p.control)) {
            auto* w = new QScrollBar(Qt::Horizontal, holder);
            w->setRange(m->Min(), m->Max());
            w->setSingleStep(1);
            // Qt's page step is both the thumb's share and a trough click's step: the step wins,
            // as the thumb is at its smallest either way.
            w->setPageStep(m->LargeChange);
            w->setValue(m->Position());
            w->setFocusPolicy(Qt::StrongFocus);
            // QScrollBar starts with inverted controls, which on a horizontal bar makes Left step
            // up and Right step down; the wheel, which they also turn round, then steps the way it
            // turns.
            w->setInvertedControls(false);
            bars_.push_back({m, w, {}});
            // Every position the bar reports, each step of a drag included, goes to the model.
            connect(w, &QScrollBar::valueChanged, this,
                    [this, m](int value) { app_.Dispatch([m, value] { m->SetPosition(value); }); });
            widget = w;
        } else if (auto* m = dynamic_cast<Button*>(p.control)) {
            auto* w = new QPushButton(holder);
            w->setAutoDefault(false);
            buttons_.push_back({m, w, {}});
            connect(w, &QPushButton::clicked, this, [this, m] {
                app_.Dispatch([this, m] {
                    CopyEditTexts();
                    m->Click();
                });
            });
            widget = w;
        } else if (auto* m = dynamic_cast<CheckBox*>(p.control)) {
            auto* w = new QCheckBox(holder);
            checks_.push_back({m, w, {}});
            connect(w, &QCheckBox::clicked, this, [this, m](bool checked) {
                app_.Dispatch([m, checked] { m->SetChecked(checked); });
            });
            widget = w;
        } else {
            continue;
        }
        widget->setObjectName(QString::fromStdString(p.control->Name()));
        placed_.push_back({p.control, widget, {}, !widget->isHidden()});
    }
}

void SettingsView::CopyEditTexts() {
    for (auto& e : edits_) {
        e.text = ToModel(e.widget->text());
        e.model->Text = e.text;
    }
}

void SettingsView::Sync() {
    SyncControls();
    if (form_.Visible != isVisible()) {
        if (form_.Visible && !shownBefore_ && form_.CenterOnFirstShow) centring_.BeforeFirstShow();
        if (form_.Visible) shownBefore_ = true;
        setVisible(form_.Visible);
    }
}

void SettingsView::SyncControls() {
    if (form_.Caption != title_) {
        title_ = form_.Caption;
        setWindowTitle(FromModel(title_));
    }
    if (form_.Width != width_ || form_.Height != height_) {
        width_ = form_.Width;
        height_ = form_.Height;
        resize(width_, height_);
    }
    const int onTop = form_.Style == FormStyle::kStayOnTop;
    if (onTop != onTop_) {
        onTop_ = onTop;
        SetStayOnTop(*this, onTop);
    }

    for (auto& g : groups_)
        if (g.model->Caption != g.text) {
            g.text = g.model->Caption;
            g.widget->setTitle(FromModel(g.text));
        }
    for (auto& l : labels_)
        if (l.model->Caption != l.text) {
            l.text = l.model->Caption;
            l.widget->setText(FromModel(l.text));
        }
    for (auto& b : buttons_)
        if (b.model->Caption != b.text) {
            b.text = b.model->Caption;
            b.widget->setText(FromModel(b.text));
        }
    for (auto& c : checks_) {
        if (c.model->Caption != c.text) {
            c.text = c.model->Caption;
            c.widget->setText(FromModel(c.text));
        }
        if (c.widget->isChecked() != c.model->Checked()) {
            const QSignalBlocker quiet(c.widget);
            c.widget->setChecked(c.model->Checked());
        }
    }
    // Compared with what the model last held, not with the widget: text typed but not representable
    // in the model's code page stays as typed.
    for (auto& e : edits_)
        if (e.model->Text != e.text) {
            e.text = e.model->Text;
            e.widget->setText(FromModel(e.text));
        }
    for (auto& b : bars_)
        if (b.widget->value() != b.model->Position()) {
            const QSignalBlocker quiet(b.widget);
            b.widget->setValue(b.model->Position());
        }

    for (Placed& p : placed_) {
        QRect r(p.control->Left, p.control->Top, p.control->Width, p.control->Height);
        // An auto-sized label takes the size of its text, as in the component library.
        if (auto* label = dynamic_cast<const Label*>(p.control); label && label->AutoSize)
            r.setSize(p.widget->sizeHint());
        if (r != p.geometry) {
            p.geometry = r;
            p.widget->setGeometry(r);
        }
        if (p.control->Visible != p.visible) {
            p.visible = p.control->Visible;
            p.widget->setVisible(p.visible);
        }
    }
}

// The close button closes the model's window (its close handler runs, then it hides); the widget
// itself is only hidden, never destroyed, and keeps its values.
void SettingsView::closeEvent(QCloseEvent* event) {
    event->ignore();
    app_.Dispatch([this] { form_.Close(); });
    Sync();
}

}  // namespace vp::ui
