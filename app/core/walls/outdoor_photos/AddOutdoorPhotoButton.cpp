/*
 * Draws the pill that adds an outdoor photo and runs the steps from tap to queued upload. A
 * provider keeps the climber's stored photo ids current, and these set the count, the width and
 * the busy look. A tap checks for a free slot, opens the picker, checks again and hands the queue
 * a task with the chosen slot. The document name stored with that job is read back on later taps,
 * so stored photos and queued uploads together decide which slots are taken.
 */
#include "core/walls/outdoor_photos/AddOutdoorPhotoButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/outdoor_photos/MyOutdoorPhotos.h"
#include "core/walls/outdoor_photos/OutdoorPhotoRepository.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace vrex {

namespace {

// Written into each job's metadata and compared again when reserved slots are gathered; the two
// uses must agree, or queued uploads would no longer hold their slots.
const QString kOutdoorPhotoJobKind = QStringLiteral("outdoor_photo");
// The job's metadata key naming the photo document its upload will write.
const QString kOutdoorPhotoJobDocument = QStringLiteral("photo");

// Pictures are asked of the picker at most this wide; their height is not limited.
constexpr int kOutdoorPhotoPickWidth = 2400;
constexpr int kOutdoorPhotoPickQuality = 86;

// Adds the busy state to the standard button interface, so assistive tools learn that taps have no
// effect at the moment.
class AddOutdoorPhotoAccessible final : public QAccessibleWidget {
public:
    explicit AddOutdoorPhotoAccessible(QWidget* button) : QAccessibleWidget(button, QAccessible::Button) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The cast holds because the factory below creates this interface solely for an
        // AddOutdoorPhotoButton.
        s.busy = static_cast<AddOutdoorPhotoButton*>(widget())->isBusy();
        return s;
    }
};

// Qt calls the factory with a class name, namespace included. Returning null for other classes
// lets Qt go on to its other factories.
QAccessibleInterface* addOutdoorPhotoAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::AddOutdoorPhotoButton")) {
        if (auto* button = qobject_cast<AddOutdoorPhotoButton*>(object)) return new AddOutdoorPhotoAccessible(button);
    }
    return nullptr;
}

// The photo documents the queue's outdoor photo uploads will write: their slots are taken even
// before the documents arrive (a failed one may still be retried into its slot until dismissed).
QStringList addOutdoorPhotoReserved(const UploadJobList& jobs)
{
    QStringList reserved;
    for (const UploadJob& job : jobs) {
        // The queue is shared with other kinds of upload, whose documents have no bearing on photo
        // slots.
        if (job.meta.value(QStringLiteral("kind")) != kOutdoorPhotoJobKind) continue;
        const QString document = job.meta.value(kOutdoorPhotoJobDocument);
        if (!document.isEmpty()) reserved.append(document);
    }
    return reserved;
}

// A free coroutine with parameters by value: its frame owns the file name, the place and the
// repository pointer until the upload ends. Were the task's lambda itself the coroutine, its
// captures would be gone once the lambda object was destroyed.
QCoro::Task<> addOutdoorPhotoUpload(std::shared_ptr<OutdoorPhotoRepository> repository, UploadProgress onProgress,
                                    QString file, OutdoorPhotoPlace place, int slot, QString uid, QString userName)
{
    co_await repository->add(std::move(onProgress), file, place, slot, uid, userName);
}

TextStyle addOutdoorPhotoCountStyle(int height)
{
    using namespace addOutdoorPhotoButtonMetrics;
    TextStyle style;
    // Rounded to whole pixels: a height of 40 gives 14.4 and 38 gives 13.68, so both use size 14.
    // Measuring and painting share this style, which keeps the text within the measured width.
    style.size = std::round(height * countShare);
    style.weight = countWeight;
    style.color = brand::white;
    return style;
}

}  // namespace

AddOutdoorPhotoButton::AddOutdoorPhotoButton(OutdoorPhotoPlace place, int height, QWidget* parent)
    : KeyTapDetector(parent), place_(std::move(place)), height_(height)
{
    // The static initialiser runs once per process, so further buttons do not install the factory
    // again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&addOutdoorPhotoAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setRingRadius(height_ / 2.0);
    // Neither loaded_ nor failed_ is set yet, so the button starts out busy.
    setCursor(Qt::BusyCursor);
    relayout();
    setOnTap([this] { tapped(); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setAccessibleName(l.outdoorPhotoAdd());
        setToolTip(l.outdoorPhotoAdd());
    });
    watch(this, myOutdoorPhotosProvider(place_), [this](const providers::AsyncValue<QStringList>& ids) {
        // A value counts only when it is neither being reloaded nor in error. During a reload ids_
        // is therefore emptied and the count disappears, so no slot is chosen from an outdated
        // list.
        loaded_ = ids.hasValue() && !ids.isLoading() && !ids.hasError();
        failed_ = ids.hasError();
        loadError_ = ids.hasError() ? ids.error() : std::exception_ptr();
        ids_ = loaded_ ? *ids.valueOrNull() : QStringList();
        setCursor(isBusy() ? Qt::BusyCursor : Qt::PointingHandCursor);
        setAccessibleDescription(countText());
        // The width depends on the count, so the fixed size has to follow every change of the ids.
        relayout();
        update();
    });
}

QString AddOutdoorPhotoButton::countText() const
{
    if (ids_.isEmpty()) return {};
    return QString::number(ids_.size()) + QLatin1Char('/') + QString::number(OutdoorPhotoPlace::kPhotoSlots);
}

QSize AddOutdoorPhotoButton::sizeHint() const
{
    using namespace addOutdoorPhotoButtonMetrics;
    const QString count = countText();
    if (count.isEmpty()) return {height_, height_};
    const double padding = std::round(height_ * paddingShare);
    const double icon = std::round(height_ * iconShare);
    const double text = QFontMetricsF(addOutdoorPhotoCountStyle(height_).font()).horizontalAdvance(count);
    // At height 40 the padding is 12 and the icon 20, so the width is 12 + 20 + 6 + text + 12; a
    // text 21.3 wide gives 71.3, rounded up to 72. Without a count the pill is as wide as it is
    // high.
    return {static_cast<int>(std::ceil(padding + icon + gap + text + padding)), height_};
}

void AddOutdoorPhotoButton::relayout()
{
    setFixedSize(sizeHint());
}

void AddOutdoorPhotoButton::tapped()
{
    // Tested first because the ids may be loaded, or fail, while the picker is open; a second
    // picker must not start then.
    if (picking_) return;
    if (failed_) {
        // Without the stored ids no slot can be chosen safely: say so and ask for them again.
        router::showNote(vrexNote(userErrorText(this, loadError_), {.error = true}));
        providers::containerOf(this).invalidate(myOutdoorPhotosProvider(place_));
        return;
    }
    if (!loaded_) return;
    runUnawaited(add());
}

// Runs as a coroutine across the picker. Everything the upload needs is copied out of the button
// before queueing, because the job may go on after the button is destroyed.
QCoro::Task<> AddOutdoorPhotoButton::add()
{
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    if (!user) co_return;
    // Held by shared pointer, so the texts remain available after the picker closes.
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    // The queue of the container that holds the control, so the job outlives the control.
    const std::shared_ptr<UploadJobs> queue = providers::read(this, uploadJobsProvider.notifier());
    const QString target = place_.target();
    // Evaluated anew at each call, so the check after the picker sees photos and jobs that
    // appeared in the meantime.
    const auto takenNow = [this, queue] { return ids_ + addOutdoorPhotoReserved(queue->state()); };
    const auto showLimit = [l] {
        router::showNote(router::Note{.message = l->outdoorPhotoLimit(OutdoorPhotoPlace::kPhotoSlots)});
    };
    // Checked before the picker opens, so that a climber at the limit does not choose a picture in
    // vain.
    if (!freePhotoSlot(takenNow(), target, user->uid)) {
        showLimit();
        co_return;
    }

    picking_ = true;
    setCursor(Qt::BusyCursor);
    update();
    ImagePickOptions options;
    options.maxSize = QSize(kOutdoorPhotoPickWidth, std::numeric_limits<int>::max());
    options.jpegQuality = kOutdoorPhotoPickQuality;
    options.limit = 1;
    // The lines after this wait touch the button's members, so the wait is tied to its lifetime.
    const std::optional<QString> file = co_await whileAlive(this, ImagePicker::instance().pickImage(this, options));
    // Reset before looking at the result, so a cancelled pick also makes the button usable again.
    picking_ = false;
    setCursor(Qt::PointingHandCursor);
    update();
    if (!file) co_return;

    // The slot is fixed now, for every run of the job: the lowest one that neither a stored photo
    // nor another upload (perhaps started while the picker was open) holds.
    const std::optional<int> slot = freePhotoSlot(takenNow(), target, user->uid);
    if (!slot) {
        showLimit();
        co_return;
    }
    const OutdoorPhotoPlace place = place_;
    const QString uid = user->uid;
    const QString userName = user->displayName;
    const QString localFile = *file;
    const int chosen = *slot;
    auto repository = std::make_shared<OutdoorPhotoRepository>();
    // Captures values and not the button. They are copied on each call, not moved, so a retried
    // job finds them intact and writes to the same slot.
    UploadJobTask task = [repository, localFile, place, chosen, uid, userName](UploadProgress onProgress) {
        return addOutdoorPhotoUpload(repository, std::move(onProgress), localFile, place, chosen, uid, userName);
    };
    // The document is named from the same uid and slot as the upload, so later calls of takenNow
    // see the slot as held while the job is in the queue.
    QMap<QString, QString> meta{{QStringLiteral("kind"), kOutdoorPhotoJobKind},
                                {kOutdoorPhotoJobDocument, place.documentId(uid, chosen)}};
    runUnawaited(queue->run(l->outdoorPhotoJobLabel(), std::move(task), std::move(meta)));
}

void AddOutdoorPhotoButton::paintEvent(QPaintEvent*)
{
    using namespace addOutdoorPhotoButtonMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double radius = box.height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(onPhoto::veil, veil));
    painter.drawRoundedRect(box, radius, radius);
    // No hover or press ink while busy, as a tap would do nothing; when both apply, the press ink
    // wins.
    if (!isBusy() && (isPressed() || isHovered())) {
        painter.setBrush(withOpacity(brand::white, isPressed() ? pressInk : hoverInk));
        painter.drawRoundedRect(box, radius, radius);
    }

    const QColor content = withOpacity(brand::white, isBusy() ? busyOpacity : 1.0);
    const double icon = std::round(height_ * iconShare);
    const QString count = countText();
    // At height 40 a lone icon is centred at 10, while with a count it starts at the padding of
    // 12. These figures must match those in sizeHint.
    const double iconLeft = count.isEmpty() ? (box.width() - icon) / 2.0 : std::round(height_ * paddingShare);
    const QRectF iconRect(iconLeft, (box.height() - icon) / 2.0, icon, icon);
    paintGlyph(painter, iconRect, Glyph::addAPhoto, content);
    if (count.isEmpty()) return;
    painter.setFont(addOutdoorPhotoCountStyle(height_).font());
    painter.setPen(content);
    // Runs to the pill's right edge, padding included, which leaves the left-aligned count some
    // slack: at height 40 it starts at 12 + 20 + 6 = 38.
    const QRectF textRect(iconRect.right() + gap, 0, box.width() - iconRect.right() - gap, box.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, count);
}

}  // namespace vrex
