/*
 * Shows one link in a card and offers to open or copy it. The link is worked out once from the
 * competition's id, and the box and both buttons use that same text, so they cannot disagree. The
 * competition itself is not kept, and there is no setter: another id needs a new card. Title, hint
 * and button labels start empty and are filled by the language watch, while the theme watch inside
 * LinkBox styles the link. Clicks go to the shared host actions with this card as the view their
 * notes depend on.
 */
#include "features/competitions/presentation/host/CompOnComputerCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/WrapRow.h"
#include "features/competitions/presentation/host/CompHostActions.h"
#include "features/competitions/presentation/host/CompHostLinks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace onpcm = compOnComputerCardMetrics;

// The link on a box tinted in the accent, selectable for copying by hand.
class CompOnComputerCard::LinkBox final : public QWidget {
public:
    explicit LinkBox(const QString& link, QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(onpcm::linkPadding, onpcm::linkPadding, onpcm::linkPadding, onpcm::linkPadding);
        label_ = new QLabel(link);
        label_->setObjectName(QStringLiteral("compOnPcLink"));
        // Shows the link literally; the default format could take parts of a text for markup.
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        row->addWidget(label_);
        // Font, text colour and tint are set together here, so a change of theme reaches the label
        // and the painted box in one step.
        watchTheme(this, [this](const AppTheme& theme) {
            QFont font = TextStyle{.size = onpcm::linkSize, .weight = 600}.font();
            font.setFamily(QStringLiteral("monospace"));
            // Not every system has a family called "monospace"; the hint tells Qt which kind of
            // font to fall back on.
            font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
            label_->setFont(font);
            QPalette palette = label_->palette();
            palette.setColor(QPalette::WindowText, theme.colors.textPrimary);
            label_->setPalette(palette);
            // The accent at 10 % opacity, so what lies behind the box shows through. It is stored
            // because paintEvent gets no theme.
            tint_ = withOpacity(theme.colors.accent, onpcm::linkTint);
            // A new value in tint_ does not cause a repaint by itself.
            update();
        });
    }

protected:
    // Paints only the rounded background. The label is a child widget, so Qt draws it afterwards,
    // on top of the tint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), onpcm::linkRadius, onpcm::linkRadius);
        painter.fillPath(box, tint_);
    }

private:
    QLabel* label_ = nullptr;
    QColor tint_;
};

// The link is set before the body runs, as the box takes its text from it while the layout is
// being built. The competition is only read here, so it need not outlive the call.
CompOnComputerCard::CompOnComputerCard(const CompetitionEntity& competition, QWidget* parent)
    : QWidget(parent), link_(compHostUrl(competition.id))
{
    setObjectName(QStringLiteral("compOnComputerCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(onpcm::gap);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconView(glyphIcon(Glyph::language), onpcm::headerIconSize, [](const AppTheme& t) { return t.colors.accent; }));
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = onpcm::titleSize, .weight = 700, .color = t.colors.textPrimary};
    });
    header->addWidget(title_, 1);
    column->addLayout(header);
    hint_ = new StyledText(QString(), [](const AppTheme& t) { return TextStyle{.size = onpcm::textSize, .color = t.colors.textSecondary}; });
    title_->setObjectName(QStringLiteral("compOnPcTitle"));
    hint_->setObjectName(QStringLiteral("compOnPcHint"));
    column->addWidget(hint_);
    // The box gets the text once and has no way to change it, which fits a link that stays the
    // same for the card's lifetime.
    column->addWidget(new LinkBox(link_));
    open_ = new ActionButton(QString(), [this] { compOpenLink(this, link_); }, [](const AppTheme& t) { return t.tonalButton; });
    open_->setObjectName(QStringLiteral("compOnPcOpen"));
    open_->setIcon(glyphIcon(Glyph::openInNew), onpcm::buttonIconSize);
    copy_ = new ActionButton(QString(), [this] { compCopyLink(this, link_); }, [](const AppTheme& t) { return t.outlinedButton; });
    copy_->setObjectName(QStringLiteral("compOnPcCopy"));
    copy_->setIcon(glyphIcon(Glyph::contentCopy), onpcm::buttonIconSize);
    for (ActionButton* button : {open_, copy_}) button->setFixedHeight(onpcm::buttonHeight);
    column->addWidget(new WrapRow({open_, copy_}, onpcm::buttonGap, onpcm::buttonGap));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The outer layout adds no margin, so the distance from the card's edge to its content is this
    // padding of 16 alone.
    outer->addWidget(new VrexCard(body, {.padding = QMargins(onpcm::padding, onpcm::padding, onpcm::padding, onpcm::padding)}));

    // The catalogue comes in as a reference, so no null check is needed as in
    // CompInviteCard::refresh. The link is left out because it is the same in every language.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.compOnPcTitle());
        hint_->setText(l.compOnPcHint());
        open_->setLabel(l.compOnComputerBody());
        copy_->setLabel(l.compCopyLink());
    });
}

}  // namespace vrex
