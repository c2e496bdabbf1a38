/*
 * Shows one picture with its texts and two buttons, all driven by a single state value. The
 * constructor builds the widgets empty and calls set once with a default state; after that the
 * owner passes a full new state for each change. set updates texts and buttons every time but
 * replaces the picture through showThumbnail only when the URL differs. The two callbacks are kept
 * apart from the state, so they can be taken off the buttons while busy and put back later.
 */
#include "features/competitions/presentation/settings/CompSettingsImageRow.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/images/VrexCachedImage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace irm = compSettingsImageRowMetrics;

namespace {

// The box behind a missing or unreadable picture, in the border colour.
class CompSettingsThumbBox final : public QWidget {
public:
    // With the icon the box stands for a row that has no URL; without it, for a picture that is
    // still loading or failed to load.
    explicit CompSettingsThumbBox(bool withIcon, QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(irm::thumbWidth, irm::thumbHeight);
        if (withIcon) {
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new IconView(glyphIcon(Glyph::addPhotoAlternate), irm::placeholderIcon,
                                           [](const AppTheme& t) { return t.colors.textMuted; }),
                              0, Qt::AlignCenter);
        }
        // The colour is read while painting, so a theme change only has to ask for a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorsOf(this).border);
        painter.drawRoundedRect(QRectF(rect()), irm::thumbRadius, irm::thumbRadius);
    }
};

}  // namespace

CompSettingsImageRow::CompSettingsImageRow(std::function<void()> onPick, std::function<void()> onUseWall, QWidget* parent)
    : QWidget(parent), onPick_(std::move(onPick)), onUseWall_(std::move(onUseWall))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(irm::gap);
    // This holder keeps its fixed size while the picture inside it is swapped, so the texts beside
    // it do not move.
    thumb_ = new QWidget(this);
    thumb_->setObjectName(QStringLiteral("compSettingsThumb"));
    thumb_->setFixedSize(irm::thumbWidth, irm::thumbHeight);
    auto* thumbLayout = new QVBoxLayout(thumb_);
    thumbLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(thumb_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(irm::lineGap);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = irm::labelSize, .weight = 700, .color = t.colors.textPrimary};
    });
    column->addWidget(label_);
    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = irm::hintSize, .color = t.colors.textSecondary};
    });
    column->addWidget(hint_);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    // Both buttons start without label or action; set supplies them, depending on the state.
    pick_ = new ActionButton(QString(), {}, [](const AppTheme& t) { return t.textButton; });
    pick_->setObjectName(QStringLiteral("compSettingsImageChange"));
    pick_->setIcon(glyphIcon(Glyph::photoLibrary), irm::buttonIcon);
    wall_ = new ActionButton(QString(), {}, [](const AppTheme& t) { return t.textButton; });
    wall_->setObjectName(QStringLiteral("compSettingsImageFromWall"));
    wall_->setIcon(glyphIcon(Glyph::wall), irm::buttonIcon);
    buttons->addWidget(pick_);
    buttons->addWidget(wall_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The text column takes all the width that the thumbnail leaves.
    row->addLayout(column, 1);
    set({});
}

void CompSettingsImageRow::set(const CompSettingsImageRowState& state)
{
    // This must be compared before state_ is overwritten. thumbShown_ is false only on the first
    // call, where it forces a thumbnail although the old and the new URL are both none.
    const bool urlChanged = !thumbShown_ || state.url != state_.url;
    state_ = state;
    label_->setText(state_.label);
    hint_->setText(state_.hint.value_or(QString()));
    // The hint is hidden, not just emptied, so that a row without one keeps no empty line for it.
    hint_->setVisible(state_.hint.has_value());
    pick_->setLabel(state_.pickLabel);
    // While busy the button gets an empty function. onPick_ itself is untouched, so the next state
    // with busy false restores the action.
    pick_->setAction(state_.busy ? std::function<void()>() : onPick_);
    // The button always exists and is only hidden when no label is offered; a later state with a
    // label brings it back.
    wall_->setVisible(state_.wallLabel.has_value());
    wall_->setLabel(state_.wallLabel.value_or(QString()));
    wall_->setAction(state_.busy ? std::function<void()>() : onUseWall_);
    // An upload that starts and ends with the same URL changes busy twice but keeps the loaded
    // picture. A picture replaced under an unchanged URL would therefore not be shown anew.
    if (urlChanged) showThumbnail();
}

void CompSettingsImageRow::showThumbnail()
{
    thumbShown_ = true;
    if (picture_) {
        // The old picture leaves the layout at once, but is destroyed only when control is back in
        // the event loop, so the pointer is cleared here.
        thumb_->layout()->removeWidget(picture_);
        picture_->deleteLater();
        picture_ = nullptr;
    }
    // An empty URL counts as none and gives the icon box, so nothing is loaded for it.
    const bool hasUrl = state_.url && !state_.url->isEmpty();
    if (hasUrl) {
        // The width asked for when decoding is twice the shown one: 88 * 2 = 176. Loading and
        // failure use the same plain box, so the icon appears only for a row without a URL.
        auto* image = new VrexCachedImage({.url = *state_.url, .fit = BoxFit::cover, .width = irm::thumbWidth,
                                           .height = irm::thumbHeight,
                                           .placeholder = [] { return new CompSettingsThumbBox(false); },
                                           .error = [](std::exception_ptr) { return new CompSettingsThumbBox(false); },
                                           .decodeWidth = irm::thumbWidth * 2},
                                          thumb_);
        image->setCornerRadius(irm::thumbRadius);
        image->setFixedSize(irm::thumbWidth, irm::thumbHeight);
        picture_ = image;
    } else {
        picture_ = new CompSettingsThumbBox(true, thumb_);
    }
    thumb_->layout()->addWidget(picture_);
}

}  // namespace vrex
