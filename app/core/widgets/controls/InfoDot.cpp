/*
 * Provides the information icon in its variants and the title that carries one. InfoIconTarget
 * holds the look, the label and the accessibility, and its subclasses differ in what a tap runs:
 * InfoDot starts a coroutine that shows the dialog, InfoDotButton runs the caller's function. The
 * label serves both as tooltip and as accessible name, and falls back to the catalogue when there
 * is no title.
 */
#include "core/widgets/controls/InfoDot.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/InfoDialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLayout>

namespace vrex {

namespace {

// Presents the target to assistive technology as a single button. The name is asked of label() on
// each query, so it needs no updating when the catalogue changes.
class InfoIconAccessible final : public QAccessibleWidget {
public:
    explicit InfoIconAccessible(InfoIconTarget* target) : QAccessibleWidget(target, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return static_cast<InfoIconTarget*>(widget())->label();
        return QAccessibleWidget::text(kind);
    }
    // The icon inside says nothing of its own.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// Qt tries the class names of an object from the most derived upwards, so this one name also
// covers InfoDot and InfoDotButton. Null tells Qt to go on looking.
QAccessibleInterface* infoIconAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::InfoIconTarget")) {
        if (auto* target = qobject_cast<InfoIconTarget*>(object)) return new InfoIconAccessible(target);
    }
    return nullptr;
}

}  // namespace

InfoIconTarget::InfoIconTarget(QString title, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), title_(std::move(title))
{
    // A function's static is initialised once, so the factory is installed with the first target
    // and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&infoIconAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(infoDotMetrics::targetSize, infoDotMetrics::targetSize);
    // A round target: the focus ring is a circle around it.
    setRingRadius(infoDotMetrics::targetSize / 2.0);
    auto* icon = new IconView(glyphIcon(Glyph::info), infoDotMetrics::iconSize,
                              [](const AppTheme& theme) { return theme.colors.textMuted; });
    // The child goes in before the layout is used, because the alignment is set for an item
    // already in it.
    setChild(icon);
    layout()->setAlignment(icon, Qt::AlignCenter);
    setOnTap(std::move(onTap));
    setToolTip(label());
}

QString InfoIconTarget::label() const
{
    if (!title_.isEmpty()) return title_;
    return catalogueOrFallback(this)->infoDotLabel();
}

bool InfoIconTarget::event(QEvent* event)
{
    // The catalogue of the place is known only once the widget is placed.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) setToolTip(label());
    return KeyTapDetector::event(event);
}

InfoDot::InfoDot(QString text, QString title, QWidget* parent)
    : InfoIconTarget(std::move(title), {}, parent), text_(std::move(text))
{
    // The base is built with an empty tap and gets the real one here, once this class's own
    // members exist.
    setOnTap([this] { runUnawaited(showExplanation()); });
}

QCoro::Task<> InfoDot::showExplanation()
{
    // The flag is set before the first suspension, so a second tap during the wait finds it and
    // returns at once.
    if (open_) co_return;
    open_ = true;
    InfoDialogOptions dialog;
    dialog.title = title();
    dialog.paragraphs = QStringList{text_};
    // The wait is tied to this widget, because the line after it writes to a member.
    co_await whileAlive(this, showInfoDialog(std::move(dialog)));
    open_ = false;
}

InfoDotButton::InfoDotButton(std::function<void()> onTap, QWidget* parent)
    : InfoIconTarget(QString(), std::move(onTap), parent)
{
}

InfoTitle::InfoTitle(QString title, QString info, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The title is copied here and moved only into the dot below; the other way round this text
    // would be built from a moved-from string.
    titleText_ = new StyledText(title, [](const AppTheme& theme) { return fieldLabelStyle(theme); });
    // Maximum stops the title from growing past its size hint, so the dot follows right after the
    // text and the stretch takes the spare width.
    titleText_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    dot_ = new InfoDot(std::move(info), std::move(title));
    row->addWidget(titleText_, 0, Qt::AlignVCenter);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

}  // namespace vrex
