/*
 * Draws the fixed parts around the wizard's steps and keeps them in line with the values pushed
 * into them. The step dots are painted by hand from a step and its titles. The save indicator and
 * the footer are built from child widgets, and each has one function, show_ or showInputs, that
 * sets those children from the stored values. That function runs for new values and from the
 * language watcher, so a new label or colour belongs there rather than in the constructor.
 */
#include "features/competitions/presentation/wizard/CompWizardFrame.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace wfm = compWizardFrameMetrics;

CompStepDots::CompStepDots(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compStepDots"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(wfm::dotsHeight);
    // The colours are looked up while painting, so a repaint is enough to follow the theme.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void CompStepDots::setStep(int step)
{
    // Counted from zero: step 1 fills the first two circles.
    step_ = step;
    update();
}

void CompStepDots::setTitles(QStringList titles)
{
    titles_ = std::move(titles);
    update();
}

QSize CompStepDots::sizeHint() const
{
    // The width is only a preference, because the horizontal policy is Expanding; the height is
    // fixed.
    return QSize(360, wfm::dotsHeight);
}

void CompStepDots::paintEvent(QPaintEvent*)
{
    const AppColors colors = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int steps = 3;
    // Two connectors with a gap on both sides take 2 * (16 + 2 * 6) = 56 pixels.
    const double connectors = (steps - 1) * (wfm::connectorWidth + 2 * wfm::connectorGap);
    // What remains is shared equally: at a width of 360 each step gets (360 - 32 - 56) / 3, about
    // 90.7 pixels for circle, gap and title.
    const double part = (width() - 2 * wfm::dotsSide - connectors) / steps;
    const double top = (height() - wfm::dotSize) / 2.0;
    double x = wfm::dotsSide;
    for (int i = 0; i < steps; ++i) {
        // The current step counts as reached as well as those before it.
        const bool reached = i <= step_;
        const QRectF dot(x, top, wfm::dotSize, wfm::dotSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(reached ? brand::blue : colors.border);
        painter.drawEllipse(dot);
        const TextStyle number{.size = wfm::dotNumberSize, .weight = 700, .color = reached ? brand::white : colors.textSecondary};
        painter.setFont(number.font());
        painter.setPen(number.color);
        painter.drawText(dot, Qt::AlignCenter, QString::number(i + 1));
        const TextStyle title{.size = wfm::dotTitleSize, .weight = reached ? 600 : 400,
                              .color = reached ? colors.textPrimary : colors.textSecondary};
        painter.setFont(title.font());
        painter.setPen(title.color);
        const double textLeft = x + wfm::dotSize + wfm::dotTitleGap;
        // Circle and gap take 36 pixels of each part, so below a width of 196 nothing is left for
        // the title and the difference would be negative.
        const double textWidth = std::max(0.0, part - wfm::dotSize - wfm::dotTitleGap);
        // A step without a title keeps its circle and its place.
        const QString text = i < titles_.size() ? titles_[i] : QString();
        painter.drawText(QRectF(textLeft, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(title.font()).elidedText(text, Qt::ElideRight, textWidth));
        x += part;
        if (i + 1 < steps) {
            // Accent once the step before it is passed.
            painter.setPen(Qt::NoPen);
            // Compared with < and not <= as for the circles: at step 1 the first connector is
            // accented and the second is not.
            painter.setBrush(i < step_ ? brand::blue : colors.border);
            painter.drawRoundedRect(QRectF(x + wfm::connectorGap, (height() - wfm::connectorHeight) / 2.0, wfm::connectorWidth,
                                           wfm::connectorHeight),
                                    1, 1);
            x += wfm::connectorWidth + 2 * wfm::connectorGap;
        }
    }
}

CompSaveIndicator::CompSaveIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compSaveIndicator"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, wfm::indicatorSide, 0);
    row->setSpacing(wfm::indicatorGap);
    icon_ = new IconView(glyphIcon(Glyph::cloudUpload), wfm::indicatorIcon, [](const AppTheme& t) { return t.colors.textSecondary; }, this);
    text_ = new StyledText(QString(), TextStyle{.size = wfm::indicatorText}, this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    // show_ uses the icon and the text, so both have to exist before the watcher is set up.
    watchL10n(this, [this](const l10n::AppLocalizations&) { show_(); });
}

void CompSaveIndicator::setState(CompSaveState state)
{
    if (state == state_) return;
    state_ = state;
    show_();
}

QString CompSaveIndicator::text() const
{
    const auto l = l10nOf(this);
    switch (state_) {
    case CompSaveState::idle: return QString();
    case CompSaveState::saving: return l->compDraftSaving();
    case CompSaveState::saved: return l->compDraftSaved();
    case CompSaveState::failed: return l->compDraftSaveFailed();
    }
    // Reached only by a value outside the enumerators; it gives every path a result.
    return QString();
}

void CompSaveIndicator::show_()
{
    setVisible(state_ != CompSaveState::idle);
    const bool failed = state_ == CompSaveState::failed;
    // Idle would also get the check mark, but the whole widget is hidden then.
    icon_->setIcon(glyphIcon(state_ == CompSaveState::saving ? Glyph::cloudUpload : failed ? Glyph::cloudOff : Glyph::checkCircleOutline));
    // The colour is handed over as a function of the theme and not as a fixed value. It captures
    // failed by value, so it does not depend on this call's locals.
    const auto colour = [failed](const AppTheme& t) { return failed ? brand::errorRed : t.colors.textSecondary; };
    icon_->setColourOf(colour);
    text_->setStyleOf([colour](const AppTheme& t) { return TextStyle{.size = wfm::indicatorText, .color = colour(t)}; });
    text_->setText(text());
}

CompWizardFooter::CompWizardFooter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compWizardFooter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(wfm::footerPadding, wfm::footerPadding, wfm::footerPadding, wfm::footerPadding);
    column->setSpacing(wfm::footerGap);
    hint_ = new StyledText(QString(), TextStyle{.size = wfm::hintSize, .weight = wfm::hintWeight}, this);
    hint_->setObjectName(QStringLiteral("compWizardHint"));
    column->addWidget(hint_);
    auto* row = new QHBoxLayout;
    row->setSpacing(wfm::footerGap);
    back_ = new ActionButton(QString(), {}, [](const AppTheme& t) { return t.outlinedButton; }, this);
    back_->setObjectName(QStringLiteral("compWizardBack"));
    back_->setFixedHeight(wfm::buttonHeight);
    primary_ = new GradientButton(QString(), {}, {.height = wfm::buttonHeight}, this);
    primary_->setObjectName(QStringLiteral("compWizardPrimary"));
    // The primary button twice as wide as Back, whatever their labels ask for.
    for (QWidget* button : {static_cast<QWidget*>(back_), static_cast<QWidget*>(primary_)})
        button->setSizePolicy(QSizePolicy::Ignored, button->sizePolicy().verticalPolicy());
    // With the horizontal policy Ignored the stretch factors alone share the row: a footer 360
    // wide leaves 360 - 32 - 10 = 318 pixels, 106 for Back and 212 for the primary button.
    row->addWidget(back_, 1);
    row->addWidget(primary_, 2);
    column->addLayout(row);
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { showInputs(); });
}

void CompWizardFooter::setInputs(Inputs inputs)
{
    // The whole set is replaced, so anything the caller leaves out falls back to its default, not
    // to the previous value.
    inputs_ = std::move(inputs);
    showInputs();
}

bool CompWizardFooter::primaryEnabled() const
{
    // An empty function counts as disabled too, so a caller can switch the button off by passing
    // none.
    return inputs_.mayProceed && !inputs_.busy && inputs_.primary;
}

void CompWizardFooter::showInputs()
{
    const auto l = l10nOf(this);
    hint_->setVisible(inputs_.hint.has_value());
    hint_->setText(inputs_.hint.value_or(QString()));
    // Copied into a local so that the style function holds the value itself and does not reach
    // into inputs_.
    const bool last = inputs_.lastStep;
    hint_->setStyleOf([last](const AppTheme& t) {
        return TextStyle{.size = wfm::hintSize, .weight = wfm::hintWeight, .color = last ? brand::warningAmber : t.colors.textSecondary};
    });
    // A hidden widget takes no room in the layout, so without a back action the primary button
    // fills the row.
    back_->setVisible(static_cast<bool>(inputs_.back));
    back_->setLabel(l->compWizardBack());
    // While busy, Back stays visible but gets an empty action, so the row does not jump.
    back_->setAction(inputs_.back && !inputs_.busy ? inputs_.back : std::function<void()>());
    primary_->setLabel(last ? l->compDraftFinish() : l->compNext());
    primary_->setBusy(inputs_.busy);
    primary_->setAction(primaryEnabled() ? inputs_.primary : std::function<void()>());
}

void CompWizardFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colorsOf(this).surface);
    // The one-pixel top line goes on after the background, which would otherwise cover it.
    painter.fillRect(QRect(0, 0, width(), 1), colorsOf(this).border);
}

}  // namespace vrex
