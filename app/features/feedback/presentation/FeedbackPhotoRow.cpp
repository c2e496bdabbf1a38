/*
 * Lays the picked photos out as a row of square thumbnails followed by the tile that adds more.
 * The row does not change its list itself: a tap only calls the owner's handler, and the next
 * setPhotos() with a different list leads to rebuild(), which compares the new paths with the
 * thumbnails on show. Thumbnails whose path remains are reused together with their image views.
 * thumbs_ and thumbPaths_ run in parallel, one entry per photo, and the index given to the remove
 * handler counts in that order.
 */
#include "features/feedback/presentation/FeedbackPhotoRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/images/ImageProviders.h"
#include "core/widgets/images/ImageView.h"
#include "features/feedback/domain/FeedbackRules.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vrex {

namespace {

namespace m = feedbackPhotoMetrics;

// The round dark button that removes one photo.
class FeedbackRemoveButton final : public KeyTapDetector {
public:
    FeedbackRemoveButton(std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent)
    {
        setFixedSize(m::removeSide, m::removeSide);
        setRingRadius(m::removeSide / 2.0);
        setCursor(Qt::PointingHandCursor);
        setOnTap(std::move(onTap));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill(onPhoto::veil);
        // Pressed is tested first, as a pressed button is normally hovered too and would otherwise
        // show the weaker shade.
        fill.setAlphaF(isPressed() ? 0.75 : isHovered() ? 0.65 : 0.55);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
        const double inset = (m::removeSide - m::removeIcon) / 2.0;
        paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Glyph::close, brand::white);
    }
};

// The tile that opens the picker: the brand blue as a light tint with a border and the icon.
class FeedbackAddTile final : public KeyTapDetector {
public:
    explicit FeedbackAddTile(QWidget* parent) : KeyTapDetector(parent)
    {
        setObjectName(QStringLiteral("feedbackAddPhoto"));
        setFixedSize(m::side, m::side);
        setRingRadius(m::radius);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = brand::blue;
        tint.setAlphaF(m::tintAlpha * (isPressed() ? 2.0 : isHovered() ? 1.5 : 1.0));
        QColor border = brand::blue;
        border.setAlphaF(m::borderAlpha);
        // The pen is centred on the outline, so the shape moves in by half its width; otherwise
        // the outer half of the border would be cut off.
        const double half = m::borderWidth / 2.0;
        painter.setPen(QPen(border, m::borderWidth));
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m::radius, m::radius);
        const double inset = (m::side - m::addIcon) / 2.0;
        paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Glyph::addPhotoAlternate,
                   brand::blue);
    }
};

}  // namespace

FeedbackPhotoRow::FeedbackPhotoRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("feedbackPhotoRow"));
    setFixedHeight(m::side);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(m::gap);
    add_ = new FeedbackAddTile(this);
    // The handler is looked up at the tap, so it may be set or replaced after the tile is made.
    add_->setOnTap([this] {
        if (onAdd_) onAdd_();
    });
    row_->addWidget(add_);
    row_->addStretch(1);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        add_->setAccessibleName(l.addPhoto());
        add_->setToolTip(l.addPhoto());
        // Thumbnails on show get the new words here; later ones take the current words in
        // makeThumb().
        for (QWidget* thumb : thumbs_) {
            if (auto* remove = thumb->findChild<KeyTapDetector*>()) {
                remove->setAccessibleName(l.compRemovePhoto());
                remove->setToolTip(l.compRemovePhoto());
            }
        }
    });
}

void FeedbackPhotoRow::setPhotos(const QStringList& photos)
{
    // The same list in the same order leaves the widgets alone, focus included.
    if (photos == photos_) return;
    photos_ = photos;
    rebuild();
}

KeyTapDetector* FeedbackPhotoRow::removeButton(int index) const
{
    if (index < 0 || index >= static_cast<int>(thumbs_.size())) return nullptr;
    return thumbs_[static_cast<std::size_t>(index)]->findChild<KeyTapDetector*>();
}

QWidget* FeedbackPhotoRow::makeThumb(const QString& path)
{
    auto* thumb = new QWidget(this);
    thumb->setFixedSize(m::side, m::side);
    ImageViewOptions options;
    options.fit = BoxFit::cover;
    options.cornerRadius = m::radius;
    options.width = m::side;
    options.height = m::side;
    auto* image = new ImageView(fileImageProvider(path), options, thumb);
    image->setGeometry(0, 0, m::side, m::side);
    // The photo's place in the row when it is tapped, since removing another one moves it.
    auto* remove = new FeedbackRemoveButton([this, thumb] {
        // A thumbnail already taken out of the row is not found, so a late tap on it does nothing.
        const auto at = std::find(thumbs_.begin(), thumbs_.end(), thumb);
        if (at != thumbs_.end() && onRemove_) onRemove_(static_cast<int>(at - thumbs_.begin()));
    }, thumb);
    const auto l = catalogueOrFallback(this);
    remove->setAccessibleName(l->compRemovePhoto());
    remove->setToolTip(l->compRemovePhoto());
    remove->move(m::side - m::removeSide - m::removeInset, m::removeInset);
    remove->raise();
    return thumb;
}

void FeedbackPhotoRow::rebuild()
{
    // Removing a photo moves the focus on to the next remove button (or the add tile), not away.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    std::vector<QWidget*> kept;
    QStringList keptPaths;
    for (const QString& path : photos_) {
        // From a.jpg, b.jpg to b.jpg, c.jpg: the thumbnail of b moves over, c gets a new one and a
        // stays behind for removal. Emptying the slot keeps a path listed twice from using one
        // widget twice.
        const qsizetype old = thumbPaths_.indexOf(path);
        if (old >= 0) {
            kept.push_back(thumbs_[static_cast<std::size_t>(old)]);
            thumbs_[static_cast<std::size_t>(old)] = nullptr;
            thumbPaths_[old].clear();
        } else {
            kept.push_back(makeThumb(path));
        }
        keptPaths.push_back(path);
    }
    // What was not taken over goes. Deletion is deferred because the tap that led here may still
    // be running in this thumbnail's own button; hiding takes it off the screen meanwhile.
    for (QWidget* gone : thumbs_) {
        if (!gone) continue;
        row_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    thumbs_ = std::move(kept);
    thumbPaths_ = std::move(keptPaths);
    for (std::size_t i = 0; i < thumbs_.size(); ++i) {
        QWidget* thumb = thumbs_[i];
        thumb->setObjectName(QStringLiteral("feedbackPhoto%1").arg(i));
        // Taking each thumbnail out and putting it back at its place gives the new order and keeps
        // the add tile and the stretch behind them.
        row_->removeWidget(thumb);
        row_->insertWidget(static_cast<int>(i), thumb);
        thumb->show();
    }
    add_->setVisible(photos_.size() < feedbackLimits::photosMax);
    // An empty row has no remove button, so the add tile, visible by now, takes the focus instead.
    if (hadFocus) {
        if (!thumbs_.empty()) removeButton(static_cast<int>(thumbs_.size()) - 1)->setFocus(Qt::TabFocusReason);
        else add_->setFocus(Qt::TabFocusReason);
    }
}

}  // namespace vrex
