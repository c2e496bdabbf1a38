/*
 * Paints the background of a meetup page's header. hasPhoto decides both which widget is built and
 * how tall the header is. The photo version stacks an image and a shade, and builds the gradient
 * version inside the image whenever there is no picture to show, so a failed download ends up
 * looking like a meetup without a photo.
 */
#include "features/invites/presentation/detail/MeetupDetailHeader.h"

#include "core/invites/widgets/MeetupDateTile.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/images/VrexNetworkImage.h"

#include <QLinearGradient>
#include <QPainter>

namespace vrex {

namespace headerM = meetupDetailHeaderMetrics;

// Keeps just the category; colours and icon are looked up at each paint. Mouse events pass through
// this widget and its tile to whatever lies behind.
MeetupGradientHeader::MeetupGradientHeader(const Invite& invite, QWidget* parent)
    : QWidget(parent), category_(invite.category)
{
    setObjectName(QStringLiteral("meetupGradientHeader"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tile_ = new MeetupDateTile(invite.day, invite.category, headerM::tileSize, this);
    tile_->setObjectName(QStringLiteral("meetupHeaderDateTile"));
}

void MeetupGradientHeader::paintEvent(QPaintEvent*)
{
    const MeetupStyle style = meetupStyle(category_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, style.gradientStart);
    gradient.setColorAt(1, style.gradientEnd);
    painter.fillRect(box, gradient);
    // In a 400 by 200 header the icon's square starts at 210, 20 and ends at 430, 240, so 30
    // pixels are cut off on the right and 40 below.
    const QRectF icon(box.right() - headerM::bigIconSize + headerM::bigIconRight,
                      box.bottom() - headerM::bigIconSize + headerM::bigIconBelow, headerM::bigIconSize,
                      headerM::bigIconSize);
    paintGlyph(painter, icon, style.icon, withOpacity(brand::white, headerM::bigIconOpacity));
}

// Holds the tile at a fixed distance from the bottom edge. A tile 64 high sits at y 112 in a
// header of 200, and at -32, partly above the top edge, in one of 56.
void MeetupGradientHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize tile = tile_->size();
    tile_->setGeometry(headerM::tileLeft, height() - headerM::tileBottom - tile.height(), tile.width(), tile.height());
}

namespace {

// The shade over the photo; it takes no input.
class MeetupPhotoShade final : public QWidget {
public:
    explicit MeetupPhotoShade(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The gradient spans the current height: at 280 the shade fades out by pixel 112, then
        // darkens again toward the bottom.
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, withOpacity(onPhoto::veil, headerM::shadeTop));
        shade.setColorAt(headerM::shadeClearAt, Qt::transparent);
        shade.setColorAt(1, withOpacity(onPhoto::veil, headerM::shadeBottom));
        painter.fillRect(rect(), shade);
    }
};

// The photo filling the header with the shade above it.
class MeetupPhotoHeader final : public QWidget {
public:
    explicit MeetupPhotoHeader(const Invite& invite)
    {
        setObjectName(QStringLiteral("meetupPhotoHeader"));
        // The builders may run after the constructor has returned, when the caller's reference may
        // be dead, so each holds its own copy.
        const Invite shown = invite;
        photo_ = new VrexNetworkImage({.url = invite.photoUrl,
                                       .fit = BoxFit::cover,
                                       .placeholder = [shown] { return new MeetupGradientHeader(shown); },
                                       .errorWidget = [shown] { return new MeetupGradientHeader(shown); },
                                       .decodeWidth = headerM::photoDecodeWidth},
                                      this);
        photo_->setObjectName(QStringLiteral("meetupHeaderPhoto"));
        shade_ = new MeetupPhotoShade(this);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        photo_->setGeometry(rect());
        shade_->setGeometry(rect());
        // Siblings are drawn in stacking order; the shade must stay above the photo to darken it.
        shade_->raise();
    }

private:
    QWidget* photo_;
    QWidget* shade_;
};

}  // namespace

// The widget comes without a parent, so the caller has to give it one or delete it.
QWidget* makeMeetupDetailHeader(const Invite& invite)
{
    if (invite.hasPhoto()) return new MeetupPhotoHeader(invite);
    return new MeetupGradientHeader(invite);
}

// Must test the same condition as makeMeetupDetailHeader. It does not depend on loading: a photo
// that fails still gets 280, with the gradient filling it.
int meetupDetailHeaderHeight(const Invite& invite)
{
    return invite.hasPhoto() ? headerM::expandedWithPhoto : headerM::expandedWithoutPhoto;
}

}  // namespace vrex
