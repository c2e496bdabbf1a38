/*
 * Keeps one row in step with two facts: the password the provider last reported and whether the
 * organiser has chosen to see it. Provider results, language changes and the eye button each end
 * in refresh, which sets the label, value, tap handler and eye from those facts. The value is
 * painted by a private widget inside a tap detector, and a tap on it leads to copy.
 */
#include "features/competitions/presentation/drafts/CompPasswordRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "features/competitions/presentation/drafts/CompDraftRules.h"
#include "features/competitions/presentation/providers/CompDraftProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace rm = compPasswordRowMetrics;

// The value on one line, cut with an ellipsis; a stored password in a fixed-width face.
class CompPasswordRow::Value final : public QWidget {
public:
    explicit Value(QWidget* parent = nullptr) : QWidget(parent)
    {
        // Clicks pass through to the KeyTapDetector around this widget, which owns the tap
        // handling.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The widget gives no width hint for its text, so a long password is cut at the space left
        // over instead of pushing the eye button out.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(rm::valueHeight);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    void setValue(QString text, bool stored)
    {
        text_ = std::move(text);
        stored_ = stored;
        update();
    }
    // The full text; the ellipsis exists only in what is painted.
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto theme = themeOf(this);
        const TextStyle style{.size = rm::valueSize, .weight = stored_ ? rm::valueWeight : 400,
                              .color = stored_ ? theme->colors.textPrimary : theme->colors.textMuted};
        QFont font = style.font();
        if (stored_) {
            font.setFamily(QStringLiteral("monospace"));
            // If no family named "monospace" is installed, the hint steers Qt's font matching to
            // another fixed-width face.
            font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
        }
        QPainter painter(this);
        painter.setFont(font);
        painter.setPen(style.color);
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width()));
    }

private:
    QString text_;
    bool stored_ = false;
};

CompPasswordRow::CompPasswordRow(QString competitionId, QWidget* parent)
    : QWidget(parent), competitionId_(std::move(competitionId))
{
    setObjectName(QStringLiteral("compPasswordRow"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rm::rowGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = rm::labelSize, .weight = 500, .color = t.colors.textSecondary};
    });
    label_->setMaxLines(1);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    value_ = new Value;
    // Starts without a tap handler; refresh adds one or takes it away as the state changes.
    target_ = new KeyTapDetector(value_, nullptr, this, rm::ringRadius);
    target_->setObjectName(QStringLiteral("compPasswordValue"));
    row->addWidget(target_, 1, Qt::AlignVCenter);
    eyeIcon_ = new IconView(glyphIcon(Glyph::visibility), rm::eyeIconSize, [](const AppTheme& t) { return t.colors.textSecondary; });
    eye_ = new HitArea(eyeIcon_, [this] {
        revealed_ = !revealed_;
        refresh();
    }, QString(), rm::eyeButtonSize);
    eye_->setObjectName(QStringLiteral("compPasswordEye"));
    row->addWidget(eye_, 0, Qt::AlignVCenter);

    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    // Maps the provider's states onto password_: an error or a loaded null becomes an empty text,
    // and no value yet becomes none. The error is tested first, so it wins over any value.
    providers::watch(
        this, compPlainPasswordProvider(competitionId_),
        [this](const providers::AsyncValue<std::optional<QString>>& value) {
            // A password that cannot be read is shown as one that is not stored.
            if (value.hasError()) password_ = QString();
            else if (const auto* stored = value.valueOrNull()) password_ = stored->value_or(QString());
            else password_.reset();
            refresh();
        },
        [this](std::exception_ptr) {
            // Same outcome as an error inside the value: the row leaves the loading state instead
            // of showing "…" for good.
            password_ = QString();
            refresh();
        });
    refresh();
}

CompPasswordRow::~CompPasswordRow() = default;

QString CompPasswordRow::valueText() const
{
    return value_->text();
}

HitArea* CompPasswordRow::eyeButton() const
{
    // isHidden reads the button's own hidden flag, so the answer also holds before the row is on
    // screen, when isVisible would be false.
    return eye_->isHidden() ? nullptr : eye_;
}

void CompPasswordRow::refresh()
{
    const auto l = l10nOf(this);
    if (!l) return;
    label_->setText(l->compPasswordLabel());
    const bool stored = password_ && !password_->isEmpty();
    // No password_ gives "…", an empty one the note, and "abc" four dots while hidden or "abc"
    // itself once revealed. The flag passed along picks the fixed-width style for the last two
    // only.
    if (!password_) value_->setValue(QStringLiteral("…"), false);
    else if (!stored) value_->setValue(l->compPasswordUnknown(), false);
    else value_->setValue(revealed_ ? *password_ : compPasswordDots(*password_), true);
    // Only a password shown in clear may reach the clipboard.
    target_->setOnTap(stored && revealed_ ? std::function<void()>([this] { copy(); }) : nullptr);
    eye_->setVisible(stored);
    eyeIcon_->setIcon(glyphIcon(revealed_ ? Glyph::visibilityOff : Glyph::visibility));
    const QString tip = revealed_ ? l->compPasswordHide() : l->compPasswordShow();
    eye_->setToolTip(tip);
    eye_->setAccessibleName(tip);
}

void CompPasswordRow::copy()
{
    // Tests the state again at the moment of the tap, because the handler was bound during an
    // earlier refresh.
    if (!password_ || password_->isEmpty() || !revealed_) return;
    QGuiApplication::clipboard()->setText(*password_, QClipboard::Clipboard);
    // The password is already on the clipboard here; without localizations only the note is left
    // out.
    if (const auto l = l10nOf(this)) router::showNote(vrexNote(l->compPasswordCopied()));
}

}  // namespace vrex
