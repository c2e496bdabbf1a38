/*
 * Runs the crop page, from measuring the photo to handing the chosen rectangle back to whoever
 * opened it. The first show starts a coroutine that measures the photo, puts up the stage, then
 * decodes a reduced copy to draw on it; if either step fails, the page switches to its error text.
 * Drags come from the stage through dragSide, which stores the new crop and the blocked flag, and
 * refresh brings the widgets in line with that state. Done, the back button and the answer to the
 * unsaved-changes question end in leave, which pops the route with or without a rectangle.
 */
#include "core/holds/crop/PhotoCropScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/crop/CropGeometry.h"
#include "core/holds/crop/CropStage.h"
#include "core/holds/crop/PhotoCrop.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/async/Worker.h"
#include "platform/router/Modals.h"
#include "platform/router/PopScope.h"
#include "platform/router/Router.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

QFont photoCropFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// A button of the crop screen's dark bar: a glyph and an optional label in white, dimmed while it
// has nothing to do.
class PhotoCropBarButton : public KeyTapDetector {
public:
    PhotoCropBarButton(Glyph glyph, QString label, QWidget* parent) : KeyTapDetector(parent), glyph_(glyph)
    {
        setLabel(std::move(label));
    }

    // The fixed width must match what paintEvent draws: 12 px, the glyph, 8 px, the text, 12 px. A
    // label 40 px wide gives textWidth 48 and a width of 20 + 48 + 24 = 92, with the text starting
    // at x = 40. Without a label the button is a plain square.
    void setLabel(QString label)
    {
        label_ = std::move(label);
        const QFont font = photoCropFont(photoCropLook::failedSize, QFont::DemiBold);
        const int textWidth = label_.isEmpty() ? 0 : QFontMetrics(font).horizontalAdvance(label_) + 8;
        const int width = label_.isEmpty() ? photoCropLook::barButton : photoCropLook::actionIcon + textWidth + 24;
        setFixedSize(width, photoCropLook::barButton);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = onPhoto::ink;
        // Having no tap handler is the disabled state: it dims the ink here and suppresses the
        // hover and press highlight below.
        if (!hasOnTap()) colour = withOpacity(colour, photoCropLook::disabledAction);
        if (hasOnTap() && (isHovered() || isPressed())) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(onPhoto::ink, isPressed() ? 0.16 : 0.08));
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 4, -2, -4), 20, 20);
        }
        if (label_.isEmpty()) {
            const double s = photoCropLook::barIcon;
            paintGlyph(painter, QRectF((width() - s) / 2, (height() - s) / 2, s, s), glyph_, colour);
            return;
        }
        const double s = photoCropLook::actionIcon;
        paintGlyph(painter, QRectF(12, (height() - s) / 2, s, s), glyph_, colour);
        painter.setPen(colour);
        painter.setFont(photoCropFont(photoCropLook::failedSize, QFont::DemiBold));
        painter.drawText(QRectF(12 + s + 8, 0, width() - s - 20, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    }

private:
    Glyph glyph_;
    QString label_;
};

}  // namespace

// needed_ is computed from the member input_, because the parameter has been moved from by then;
// this relies on input_ being declared before needed_. The page starts on the loader, as no size
// is known yet.
PhotoCropScreen::PhotoCropScreen(PhotoCropInput input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)), needed_(holdsBounds(input_.holds, input_.photoIndex))
{
    setObjectName(QStringLiteral("PhotoCropScreen"));
    // A start that cuts into the holds would clamp them onto an edge: it is widened to keep them.
    rect_ = widenedToContain(input_.initial.value_or(CropRect{}), needed_);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, photoCropLook::page);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cropBar"));
    bar->setFixedHeight(photoCropLook::barHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 0, 8, 0);
    barRow->setSpacing(4);
    back_ = new PhotoCropBarButton(Glyph::arrowBack, QString(), bar);
    back_->setObjectName(QStringLiteral("cropBack"));
    back_->setOnTap([this] { goBack(); });
    barRow->addWidget(back_);
    title_ = new QLabel(bar);
    QLabel* title = title_;
    title->setObjectName(QStringLiteral("cropTitle"));
    title->setFont(photoCropFont(photoCropLook::titleSize, QFont::DemiBold));
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, onPhoto::ink);
    title->setPalette(white);
    barRow->addWidget(title, 1);
    done_ = new PhotoCropBarButton(Glyph::check, QString(), bar);
    done_->setObjectName(QStringLiteral("cropDone"));
    barRow->addWidget(done_);
    column->addWidget(bar);

    auto* stageArea = new QWidget(this);
    stageArea->setObjectName(QStringLiteral("cropStageArea"));
    stages_ = new QStackedLayout(stageArea);
    stages_->setContentsMargins(0, 0, 0, 0);
    auto* loaderBox = new QWidget(stageArea);
    auto* loaderLayout = new QVBoxLayout(loaderBox);
    loader_ = new ClimberLoader(photoCropLook::loaderSize, onPhoto::ink, loaderBox);
    loaderLayout->addWidget(loader_, 0, Qt::AlignCenter);
    // Must stay the first entry of the stack, since refresh selects the loader by index 0.
    stages_->addWidget(loaderBox);
    failedText_ = new QLabel(stageArea);
    failedText_->setObjectName(QStringLiteral("cropFailed"));
    failedText_->setAlignment(Qt::AlignCenter);
    failedText_->setWordWrap(true);
    failedText_->setFont(photoCropFont(photoCropLook::failedSize, QFont::Normal));
    QPalette dimmed = failedText_->palette();
    dimmed.setColor(QPalette::WindowText, withOpacity(onPhoto::ink, photoCropLook::dimmedText));
    failedText_->setPalette(dimmed);
    stages_->addWidget(failedText_);
    column->addWidget(stageArea, 1);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("cropNote"));
    note_->setAlignment(Qt::AlignCenter);
    note_->setWordWrap(true);
    note_->setFont(photoCropFont(photoCropLook::noteSize, QFont::Normal));
    note_->setContentsMargins(photoCropLook::notePadding, photoCropLook::notePadding / 2, photoCropLook::notePadding,
                              photoCropLook::notePadding);
    column->addWidget(note_);

    // Every request to close the page (back button, Escape, the menu's Back) takes the leave rule.
    QPointer<PhotoCropScreen> self = this;
    // The page may close freely while the crop is unchanged or while leave is already closing it.
    // Otherwise the callback arrives with didPop false and starts the question.
    new router::PopScope(
        this, [this] { return leaving_ || !changed(); },
        [self](bool didPop) {
            if (self && !didPop) runUnawaited(self->askBeforeLeaving());
        });
    retranslate();
    refresh();
}

void PhotoCropScreen::retranslate()
{
    // Texts come from the catalogue of the page's place, so they are read again once it is placed.
    const auto catalogue = catalogueOrFallback(this);
    back_->setToolTip(catalogue->commonBack());
    back_->setAccessibleName(catalogue->commonBack());
    title_->setText(catalogue->cropTitle());
    // The cast holds because the constructor creates done_ as a PhotoCropBarButton; the header
    // knows it only by its base class, as the button type is local to this source file.
    static_cast<PhotoCropBarButton*>(done_)->setLabel(catalogue->cropDone());
    done_->setAccessibleName(catalogue->cropDone());
    failedText_->setText(catalogue->cropFailed());
}

PhotoCropScreen::~PhotoCropScreen() = default;

// A widget can be shown many times: texts and state are brought up to date on each show, but
// started_ lets the loading run only once.
void PhotoCropScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    retranslate();
    refresh();
    if (started_) return;
    started_ = true;
    runUnawaited(start());
}

QCoro::Task<> PhotoCropScreen::start()
{
    // The decode lambda below captures this local, not the page, so the worker reads no member of
    // a widget that could be destroyed meanwhile.
    const QByteArray bytes = input_.bytes;
    const std::optional<QSizeF> size = co_await whileAlive(this, orNothing(photoSize(bytes)));
    if (!size) {
        failed_ = true;
        refresh();
        co_return;
    }
    // The stage shows a copy decoded at screen size; the crop itself is cut from the original.
    auto decode = [bytes] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        // This is the size before the orientation tag is applied, which is also what setScaledSize
        // expects. A stored 4000 x 3000 is read as 2048 x 1536, and a quarter-turn tag then makes
        // it 1536 x 2048. If the header gives no size, longest is -1 and the photo is decoded
        // unscaled.
        const QSize stored = reader.size();
        const int longest = std::max(stored.width(), stored.height());
        if (longest > photoCropLook::shownPhotoCap) {
            reader.setScaledSize(stored.scaled(photoCropLook::shownPhotoCap, photoCropLook::shownPhotoCap, Qt::KeepAspectRatio));
        }
        return reader.read();
    };
    // The stage needs only the size, so sides can already be dragged while the pixels are being
    // decoded.
    showStage(*size);
    const std::optional<QImage> shown = co_await whileAlive(this, orNothing(runOnWorker(std::move(decode))));
    // Two kinds of failure meet here: no result at all, and a null image, which is how
    // QImageReader reports a failed read without throwing.
    if (!shown || shown->isNull()) {
        failed_ = true;
        refresh();
        co_return;
    }
    shownPhoto_ = *shown;
    if (stage_) stage_->setImage(*shown);
}

// imageSize_ and stage_ must both be set before refresh, which keeps showing the loader while
// either is missing. The stage is created without a parent; adding it to the stacked layout gives
// it one, and so an owner.
void PhotoCropScreen::showStage(QSizeF size)
{
    imageSize_ = size;
    stage_ = new CropStage(size, input_.holds, input_.photoIndex);
    stage_->setOnDrag([this](CropSide side, double d) { dragSide(side, d); });
    stages_->addWidget(stage_);
    refresh();
}

// Compares with the caller's start, not with the widened one. If the constructor had to widen the
// start, the crop counts as changed before any drag: Done is active and leaving asks.
bool PhotoCropScreen::changed() const { return rect_ != input_.initial.value_or(CropRect{}); }

// Drags are ignored until the size is known and after a failure. Otherwise dragCropSide decides
// how far the side may go, and its blocked flag is kept until the next drag replaces it.
void PhotoCropScreen::dragSide(CropSide side, double d)
{
    if (!imageSize_ || failed_) return;
    const CropDragResult result = dragCropSide(rect_, needed_, side, d);
    rect_ = result.rect;
    blocked_ = result.blocked;
    refresh();
}

void PhotoCropScreen::refresh()
{
    const auto catalogue = catalogueOrFallback(this);
    if (failed_) {
        stages_->setCurrentWidget(failedText_);
    } else if (!imageSize_ || !stage_) {
        stages_->setCurrentIndex(0);
    } else {
        stages_->setCurrentWidget(stage_);
        stage_->setCrop(rect_, blocked_);
    }
    QString text;
    // The order sets the priority: a blocked drag replaces even the caller's own note, and the
    // caller's note replaces the standard texts. Without holds on this photo needed_ is empty and
    // the general hint is shown.
    if (blocked_) text = catalogue->cropHoldsInside();
    else if (input_.note) text = *input_.note;
    else if (!needed_) text = catalogue->cropInfoNew();
    else text = catalogue->cropHoldsInside();
    note_->setText(text);
    QPalette palette = note_->palette();
    palette.setColor(QPalette::WindowText,
                     blocked_ ? photoCropLook::amber : withOpacity(onPhoto::ink, photoCropLook::dimmedText));
    note_->setPalette(palette);
    const QFontMetricsF metrics(note_->font());
    // The added 12 * 3 / 2 = 18 is the label's top margin of 6 plus its bottom margin of 12. With
    // a font height of 16, one line takes 16 * 1.35 = 21.6, rounded up to 22, so the minimum is
    // 40.
    note_->setMinimumHeight(qCeil(metrics.height() * photoCropLook::noteLineHeight) + photoCropLook::notePadding * 3 / 2);

    const bool canFinish = changed();
    // The handler is touched only when the state flips. That is enough during a drag, because the
    // lambda reads rect_ at the moment of the tap. The repaint is needed since the button's
    // dimming depends on having a handler.
    if (canFinish != done_->hasOnTap()) {
        if (canFinish) {
            done_->setOnTap([this] { leave(rect_); });
        } else {
            done_->setOnTap({});
        }
        done_->update();
    }
}

void PhotoCropScreen::goBack()
{
    if (asking_) return;
    if (!changed()) {
        leave(std::nullopt);
        return;
    }
    runUnawaited(askBeforeLeaving());
}

// Reached from goBack and from the PopScope callback, so it checks the flags itself: asking_ is
// raised before the dialog is awaited, and a second request meanwhile cannot stack another dialog.
QCoro::Task<> PhotoCropScreen::askBeforeLeaving()
{
    if (asking_ || leaving_) co_return;
    if (!changed()) {
        leave(std::nullopt);
        co_return;
    }
    asking_ = true;
    const QString question = catalogueOrFallback(this)->cropSaveQuestion();
    const std::optional<LeaveChoice> answer = co_await whileAlive(this, orNothing(showUnsavedChangesDialog(this, question)));
    asking_ = false;
    if (!isMounted(this)) co_return;
    // A question that ends without an answer counts as stay, so the edited crop is not lost.
    switch (answer.value_or(LeaveChoice::stay)) {
    case LeaveChoice::save: leave(rect_); break;
    case LeaveChoice::discard: leave(std::nullopt); break;
    case LeaveChoice::stay: break;
    }
}

// leaving_ is raised before the pop, because the PopScope condition reads it and a changed crop
// would not satisfy it otherwise. It also makes a second tap do nothing while the page closes. An
// empty result pops without a value, which openPhotoCrop returns as none.
void PhotoCropScreen::leave(std::optional<CropRect> result)
{
    if (leaving_) return;
    leaving_ = true;
    const bool popped = result ? popOwnRoute(this, std::any(*result)) : popOwnRoute(this);
    // Something opened above the page keeps it; it may be left later.
    if (!popped) leaving_ = false;
}

QCoro::Task<std::optional<CropRect>> openPhotoCrop(QWidget* context, PhotoCropInput input)
{
    // The builder keeps its own input and copies it into the page it creates, so it does not
    // depend on this function's parameter.
    router::ModalBuilder page = [input = std::move(input)]() -> QWidget* { return new PhotoCropScreen(input); };
    co_return co_await router::openFullWindowPage<CropRect>(context, std::move(page));
}

}  // namespace vrex
