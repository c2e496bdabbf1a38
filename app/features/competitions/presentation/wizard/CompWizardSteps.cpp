/*
 * Builds the three step pages of the creation wizard as views over one shared CompWizardState,
 * which holds the form while the widgets only mirror it. Data goes out through refresh(), which
 * copies the form into the widgets, and comes back through handlers that mostly write into
 * state_->edit() and then call changed() with the names of the affected fields, which restarts the
 * autosave delay. While refresh() runs, refreshing_ mutes those handlers, so values coming from
 * the state are not recorded as edits of the user. Pickers run as coroutines, and a cancelled one
 * leaves the form as it was.
 */
#include "features/competitions/presentation/wizard/CompWizardSteps.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/presentation/boulders/CompBouldersEditor.h"
#include "features/competitions/presentation/wizard/CompImagePickerTile.h"
#include "features/competitions/presentation/wizard/CompWallPickerSheet.h"
#include "platform/clock/Clock.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace wsm = compWizardStepMetrics;

namespace {

// Starts empty, because the text depends on the language and is set by the page's language
// callback. The style is given as a function of the theme, not as a fixed value.
StyledText* compStepHeading(QWidget* parent)
{
    return new StyledText(QString(), [](const AppTheme& t) { return sectionTitleStyle(t); }, parent);
}

StyledText* compStepNote(QWidget* parent)
{
    return new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); }, parent);
}

// The label is left empty for setTexts() to fill; only the glyph and the tap action are fixed
// here.
ActionButton* compStepTextButton(Glyph glyph, std::function<void()> onTap, QWidget* parent)
{
    auto* button = new ActionButton(QString(), std::move(onTap), [](const AppTheme& t) { return t.textButton; }, parent);
    button->setIcon(glyphIcon(glyph), 18);
    return button;
}

// Sets the field's text without marking an edit, only when it differs (the caret stays put).
void compStepShowText(FormTextField* field, const QString& text)
{
    if (field->text() != text) field->setText(text);
}

// The framed row of the scheduled start: a calendar icon and the start.
class CompStartRow : public KeyTapDetector {
public:
    // The row paints only its frame and hover tint. The icon and the text are child widgets that
    // the step three page lays out on top, so their content is changed there and not here.
    explicit CompStartRow(QWidget* parent) : KeyTapDetector(parent)
    {
        setObjectName(QStringLiteral("compStartRow"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(wsm::startRowHeight);
        setRingRadius(wsm::startRowRadius);
        // The colours are read afresh on each paint, so a theme change needs nothing more than a
        // repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppColors colors = colorsOf(this);
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(isHovered() ? withOpacity(colors.textPrimary, 0.04) : QColor(Qt::transparent));
        // A 1 px pen is centred on its path, so the half-pixel inset keeps the stroke inside the
        // widget and on whole pixels. In a row 100 px wide the path runs from 0.5 to 99.5 and the
        // stroke covers 0 to 1 and 99 to 100; without the inset, half of the line would be
        // clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), wsm::startRowRadius, wsm::startRowRadius);
        KeyTapDetector::paintEvent(event);
    }
};

}  // namespace

// ---------------------------------------------------------------- step one

CompStepOneBody::CompStepOneBody(std::shared_ptr<CompWizardState> state, QWidget* parent)
    : QWidget(parent), state_(std::move(state))
{
    setObjectName(QStringLiteral("compStepOne"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The layout puts this gap between neighbouring widgets. Each new section adds a spacer of
    // sectionGap minus gap, so the two together come to exactly sectionGap; a spacer of the full
    // sectionGap would make the sections one gap too far apart.
    column->setSpacing(wsm::gap);

    // 1-2. The linked wall.
    linkedHeading_ = compStepHeading(this);
    linkedNote_ = compStepNote(this);
    column->addWidget(linkedHeading_);
    column->addWidget(linkedNote_);
    // Without walls to offer (loading, or none of the user's own) it is drawn faint: its label says
    // why ("Loading walls…", "No walls") and it takes no taps and no keyboard.
    pickWall_ = new ActionButton(QString(), {}, [](const AppTheme& t) { return t.outlinedButton; },
                                 ActionButtonLook{.disabledOpacity = wsm::disabledOpacity}, this);
    pickWall_->setObjectName(QStringLiteral("compPickWallButton"));
    // No action is given at construction. refresh() sets the label and the action together, since
    // both follow from the state of walls_.
    pickWall_->setIcon(glyphIcon(Glyph::search), 18);
    pickWall_->setFixedHeight(wsm::buttonHeight);
    column->addWidget(pickWall_);
    // At first wallCard_ is the bare content widget, which serves as parent for the row's icon,
    // name and button. It changes its meaning further down, so children of the row must be created
    // before that point.
    wallCard_ = new QWidget(this);
    wallCard_->setObjectName(QStringLiteral("compLinkedWallCard"));
    auto* wallRow = new QHBoxLayout(wallCard_);
    wallRow->setContentsMargins(wsm::wallCardPadding, 6, 6, 6);
    wallRow->setSpacing(wsm::gap);
    wallRow->addWidget(new IconView(glyphIcon(Glyph::wall), wsm::wallIcon, [](const AppTheme& t) { return t.colors.accent; }, wallCard_));
    wallName_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textPrimary); }, wallCard_);
    wallName_->setObjectName(QStringLiteral("compLinkedWallName"));
    wallName_->setMaxLines(1);
    wallRow->addWidget(wallName_, 1, Qt::AlignVCenter);
    // Changing the wall means unlinking it first: once the form has no linkedWallId, refresh()
    // hides this card and shows the pick button again.
    changeWall_ = compStepTextButton(Glyph::edit, [this] { state_->unlinkWall(); }, wallCard_);
    changeWall_->setObjectName(QStringLiteral("compChangeWall"));
    wallRow->addWidget(changeWall_);
    auto* wallCardFrame = new VrexCard(wallCard_, {.radius = 14, .shadow = false}, this);
    wallCardFrame->setObjectName(QStringLiteral("compLinkedWallFrame"));
    column->addWidget(wallCardFrame);
    // From here on the member points to the frame, so the setVisible() call in refresh() hides the
    // border together with the content. Left on the inner widget, it would leave the frame itself
    // in the column when no wall is linked.
    wallCard_ = wallCardFrame;

    // 3-4. The cover.
    column->addSpacing(wsm::sectionGap - wsm::gap);
    auto* coverTitle = new QHBoxLayout;
    coverTitle->setSpacing(4);
    coverHeading_ = compStepHeading(this);
    coverTitle->addWidget(coverHeading_);
    coverTitle->addWidget(new StyledText(QStringLiteral("*"), [](const AppTheme& t) { return sectionTitleStyle(t).withColor(brand::errorRed); },
                                         this));
    // The stretch takes up the spare width, so the red star stays right beside the heading however
    // long the translated text is.
    coverTitle->addStretch(1);
    column->addLayout(coverTitle);
    coverNote_ = compStepNote(this);
    column->addWidget(coverNote_);
    useCover_ = compStepTextButton(Glyph::addPhotoAlternate, [this] { state_->useWallCover(); }, this);
    useCover_->setObjectName(QStringLiteral("compUseWallCover"));
    column->addWidget(useCover_, 0, Qt::AlignLeft);
    cover_ = new CompImagePickerTile(wsm::coverHeight, Glyph::addPhotoAlternate, false,
                                     [this] { runUnawaited(whileAlive(this, state_->pickImage(CompetitionImageKind::cover, this))); }, this);
    cover_->setObjectName(QStringLiteral("compCoverTile"));
    column->addWidget(cover_);

    // 5-6. The map.
    column->addSpacing(wsm::sectionGap - wsm::gap);
    mapHeading_ = compStepHeading(this);
    column->addWidget(mapHeading_);
    mapNote_ = compStepNote(this);
    column->addWidget(mapNote_);
    useMap_ = compStepTextButton(Glyph::map, [this] { state_->useWallMap(); }, this);
    useMap_->setObjectName(QStringLiteral("compUseWallMap"));
    column->addWidget(useMap_, 0, Qt::AlignLeft);
    map_ = new CompImagePickerTile(wsm::mapHeight, Glyph::map, true,
                                   [this] { runUnawaited(whileAlive(this, state_->pickImage(CompetitionImageKind::map, this))); }, this);
    map_->setObjectName(QStringLiteral("compMapTile"));
    column->addWidget(map_);

    // 7-9. Name, location, password.
    column->addSpacing(wsm::sectionGap - wsm::gap);
    name_ = new FormTextField({.objectName = QStringLiteral("compNameField")}, this);
    // The form is written before changed() is called, and the name passed must match the field
    // edited: the autosave carries only the fields recorded as changed, so an edit without that
    // call would stay on screen and not be scheduled for saving.
    name_->setOnChanged([this] {
        if (refreshing_) return;
        state_->edit().name = name_->text();
        state_->changed({QStringLiteral("name")});
    });
    column->addWidget(name_);
    location_ = new FormTextField({.objectName = QStringLiteral("compLocationField")}, this);
    location_->setOnChanged([this] {
        if (refreshing_) return;
        state_->edit().location = location_->text();
        state_->changed({QStringLiteral("location")});
    });
    column->addWidget(location_);
    password_ = new FormTextField({.objectName = QStringLiteral("compPasswordField")}, this);
    // The password is recorded through the separate flag and not as a field name, hence the empty
    // list. The state writes it only from 3 characters on, so after typing "ab" the edit is
    // recorded but the password is not written yet.
    password_->setOnChanged([this] {
        if (refreshing_) return;
        state_->edit().password = password_->text();
        state_->changed({}, true);
    });
    eyeIcon_ = new IconView(glyphIcon(Glyph::visibility), wsm::eyeIcon, [](const AppTheme& t) { return t.colors.textSecondary; });
    // Whether the password is readable is a matter of this page alone. The toggle therefore
    // touches neither the form nor the autosave, and updates the field directly instead of going
    // through refresh().
    eye_ = new HitArea(eyeIcon_, [this] {
        passwordShown_ = !passwordShown_;
        showPasswordMode();
    }, QString(), wsm::eyeSize);
    eye_->setObjectName(QStringLiteral("compPasswordEye"));
    password_->addTrailing(eye_);
    column->addWidget(password_);

    watchL10n(this, [this](const l10n::AppLocalizations&) { setTexts(); });
    refresh();
}

// Sets the labels that depend on the language alone, then calls refresh() for the texts that
// depend on the form or the wall list as well: the pick button, the cover and map notes, and the
// tooltip of the eye. A new text of that second kind belongs in refresh(), or it would go stale
// when the state changes.
void CompStepOneBody::setTexts()
{
    const auto l = l10nOf(this);
    linkedHeading_->setText(l->compLinkedWall());
    linkedNote_->setText(l->compLinkedWallHint());
    changeWall_->setLabel(l->commonChange());
    coverHeading_->setText(l->compCoverLabel());
    useCover_->setLabel(l->compUseWallCover());
    mapHeading_->setText(l->compMapLabel());
    useMap_->setLabel(l->compUseWallMap());
    name_->setLabel(l->compNameLabel());
    name_->setHint(l->compNameHint());
    location_->setLabel(l->compLocationLabel());
    location_->setHint(l->compLocationHint());
    password_->setLabel(l->compPasswordLabel());
    password_->setHint(l->compPasswordHint());
    refresh();
}

// Changes only how the field draws its text; the text itself stays the same, so no edit arises.
// The icon and the tip name what the next tap will do: while the password is readable, they offer
// to hide it. refresh() calls this too, which keeps the tip in the current language.
void CompStepOneBody::showPasswordMode()
{
    const auto l = l10nOf(this);
    password_->lineEdit()->setEchoMode(passwordShown_ ? QLineEdit::Normal : QLineEdit::Password);
    eyeIcon_->setIcon(glyphIcon(passwordShown_ ? Glyph::visibilityOff : Glyph::visibility));
    const QString tip = passwordShown_ ? l->compPasswordHide() : l->compPasswordShow();
    eye_->setLabel(tip);
    eye_->setToolTip(tip);
}

// The argument has three meanings: no value means the walls are still loading, an empty list means
// there are none to offer, and a filled list enables the picker. Passing an empty list while
// loading would wrongly show the "no walls" label.
void CompStepOneBody::setWalls(std::optional<std::vector<WallEntity>> walls)
{
    walls_ = std::move(walls);
    refresh();
}

// Repeats the check that refresh() makes before it installs the action, so the picker is not
// opened without walls. Closing the sheet without a choice gives no value and leaves the link as
// it is.
QCoro::Task<> CompStepOneBody::openWallPicker()
{
    if (!walls_ || walls_->empty()) co_return;
    // The sheet gets its own copy, because setWalls() may replace walls_ while this coroutine is
    // suspended.
    std::vector<WallEntity> walls = *walls_;
    // The code after the wait reads the member state_, so it may only run while this page exists;
    // the wait is tied to the page for that reason.
    const std::optional<CompWizardWall> picked = co_await whileAlive(this, showCompWallPicker(std::move(walls)));
    if (picked) state_->linkWall(*picked);
}

// Brings the page in line with the form and the wall list. It computes everything from the current
// values and keeps no memory of the previous call, so it can be repeated freely, but it needs all
// widgets to exist and therefore runs last in the constructor.
void CompStepOneBody::refresh()
{
    const auto l = l10nOf(this);
    const CompWizardForm& form = state_->form();
    refreshing_ = true;
    // The pick button and the card exclude each other: one of them is visible, depending on
    // whether an id is linked. The name alone does not decide this; a linked wall without a name
    // shows the card with an empty text.
    const bool linked = form.linkedWallId.has_value();
    pickWall_->setVisible(!linked);
    wallCard_->setVisible(linked);
    wallName_->setText(form.wallName.value_or(QString()));
    // Loading, loaded and empty (a user without own walls cannot link one), loaded with walls.
    if (!walls_) {
        pickWall_->setLabel(l->compLoadingWalls());
        pickWall_->setAction({});
    } else if (walls_->empty()) {
        pickWall_->setLabel(l->compNoWalls());
        pickWall_->setAction({});
    } else {
        pickWall_->setLabel(l->compPickWall());
        pickWall_->setAction([this] { runUnawaited(openWallPicker()); });
    }
    // An empty URL counts as no cover, just like a missing one. With wallCoverUrl set to "" the
    // result is false and the button to take the wall's cover stays hidden.
    const bool wallCover = form.wallCoverUrl && !form.wallCoverUrl->isEmpty();
    coverNote_->setVisible(form.coverFromWall);
    coverNote_->setText(l->compCoverFromWallHint());
    // Offered only when it would change something: the wall has a cover and the form is not using
    // it already. The map button below follows the same rule.
    useCover_->setVisible(!form.coverFromWall && wallCover);
    cover_->setImage(form.pickedCoverFile, form.coverUrl);
    const bool wallMap = form.wallMapUrl && !form.wallMapUrl->isEmpty();
    // Unlike the cover note, which is hidden unless the cover comes from the wall, this note stays
    // visible and switches between two texts.
    mapNote_->setText(form.mapFromWall ? l->compMapFromWallHint() : l->compMapOverrideHint());
    useMap_->setVisible(wallMap && !form.mapFromWall);
    // While the map comes from the wall, a file picked earlier is withheld from the tile, so that
    // the URL from shownMapUrl() is what it gets to show. The cover tile has no such case and
    // receives its picked file as it is.
    map_->setImage(form.mapFromWall ? std::nullopt : form.pickedMapFile, form.shownMapUrl());
    compStepShowText(name_, form.name);
    compStepShowText(location_, form.location);
    compStepShowText(password_, form.password);
    // The flag is a plain bool and not a counter, so refresh() must not be nested inside itself:
    // the inner call would clear it and the outer one would go on with its handlers active.
    refreshing_ = false;
    showPasswordMode();
}

// ---------------------------------------------------------------- step two

CompStepTwoBody::CompStepTwoBody(std::shared_ptr<CompWizardState> state, QWidget* parent) : QWidget(parent), state_(std::move(state))
{
    setObjectName(QStringLiteral("compStepTwo"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(wsm::gap);
    planned_ = new FormTextField({.objectName = QStringLiteral("compPlannedField")}, this);
    // The hint asks input methods for a digit keyboard. The form keeps the entry as text, exactly
    // as it stands in the field.
    planned_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    planned_->setOnChanged([this] {
        if (refreshing_) return;
        state_->edit().planned = planned_->text();
        state_->changed({QStringLiteral("plannedBoulders")});
    });
    column->addWidget(planned_);
    note_ = compStepNote(this);
    column->addWidget(note_);
    // A fixed place in the column whose content changes. bouldersShown_ points to whatever
    // currently fills it, first the loader and later the editor.
    boulders_ = new QWidget(this);
    boulders_->setObjectName(QStringLiteral("compBouldersPlace"));
    bouldersLayout_ = new QVBoxLayout(boulders_);
    bouldersLayout_->setContentsMargins(0, wsm::gap, 0, 0);
    // Stands in for the boulder list until the competition has been read.
    bouldersShown_ = new ClimberLoader(wsm::loaderSize, std::nullopt, boulders_);
    bouldersLayout_->addWidget(bouldersShown_, 0, Qt::AlignHCenter);
    column->addWidget(boulders_);
    column->addStretch(1);
    // Only fixed labels are set here, and refresh() on this page writes no translated text, so a
    // language change does not need to call it as the other two pages do.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        planned_->setLabel(l.compPlannedBoulders());
        planned_->setHint(l.compPlannedBouldersHint());
        note_->setText(l.compBouldersSavedAsYouGo());
    });
    refresh();
}

// Copies the planned count on each call, but builds the boulder editor only when the competition's
// id changes. When the first value with id "a" arrives, the loader is replaced by an editor; a
// later value with the same "a" leaves that editor untouched, so its widgets are not rebuilt while
// someone is working in them. If the competition becomes empty again, the last editor also stays.
void CompStepTwoBody::refresh()
{
    refreshing_ = true;
    compStepShowText(planned_, state_->form().planned);
    refreshing_ = false;
    // The boulder list, once the competition has been read; it follows its boulders itself.
    const std::optional<CompetitionEntity>& competition = state_->competition();
    if (competition && bouldersOf_ != competition->id) {
        bouldersOf_ = competition->id;
        // Deleting a widget also takes it out of its layout, so the new editor does not end up
        // below the old content. The pointer dangles until it is reassigned a few lines on, and
        // nothing may use it in between.
        delete bouldersShown_;
        // Made without a parent and placed after: the editor shows "loading" at the end of its
        // constructor, which would cover a list its session already holds.
        auto* editor = new CompBouldersEditor(*competition, true);
        bouldersShown_ = editor;
        // Adding the editor to the layout makes it a child of boulders_, which owns it from then
        // on.
        bouldersLayout_->addWidget(editor);
    }
}

// ---------------------------------------------------------------- step three

CompStepThreeBody::CompStepThreeBody(std::shared_ptr<CompWizardState> state, QWidget* parent)
    : QWidget(parent), state_(std::move(state)), datePicker_(showDatePicker), timePicker_(showTimePicker)
{
    setObjectName(QStringLiteral("compStepThree"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(wsm::gap);
    const QMargins padding(wsm::cardPadding, wsm::cardPadding, wsm::cardPadding, wsm::cardPadding);
    // Frames a finished box and appends it to the column, so the order of the calls is the order
    // of the cards on the page. It captures local variables by reference and must not be kept
    // beyond the constructor.
    const auto card = [&](QWidget* content) {
        auto* framed = new VrexCard(content, {.padding = padding, .radius = 16, .shadow = false}, this);
        column->addWidget(framed);
    };

    // 1. Live ranking.
    auto* liveBox = new QWidget;
    auto* liveRow = new QHBoxLayout(liveBox);
    liveRow->setContentsMargins(0, 0, 0, 0);
    liveLabel_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textPrimary); }, liveBox);
    liveRow->addWidget(liveLabel_, 1);
    live_ = new ToggleSwitch(true, [this](bool on) {
        if (refreshing_) return;
        state_->edit().liveRanking = on;
        state_->changed({QStringLiteral("showLiveLeaderboard")});
    }, liveBox);
    live_->setObjectName(QStringLiteral("compLiveSwitch"));
    liveRow->addWidget(live_);
    card(liveBox);

    // 2. Time limit.
    auto* timerBox = new QWidget;
    auto* timerColumn = new QVBoxLayout(timerBox);
    timerColumn->setContentsMargins(0, 0, 0, 0);
    timerColumn->setSpacing(wsm::gap);
    auto* timerRow = new QHBoxLayout;
    timerHeading_ = compStepHeading(timerBox);
    timerRow->addWidget(timerHeading_, 1);
    // The switch and the minutes field both feed the one stored field durationMinutes, so either
    // of them marks it as changed. The switch leaves the minutes text alone: with "90" entered,
    // turning the limit off hides the field, and turning it on again brings back "90".
    timeLimit_ = new ToggleSwitch(false, [this](bool on) {
        if (refreshing_) return;
        state_->edit().timeLimit = on;
        state_->changed({QStringLiteral("durationMinutes")});
    }, timerBox);
    timeLimit_->setObjectName(QStringLiteral("compTimeLimitSwitch"));
    timerRow->addWidget(timeLimit_);
    timerColumn->addLayout(timerRow);
    minutes_ = new FormTextField({.objectName = QStringLiteral("compMinutesField")}, timerBox);
    minutes_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    minutes_->setOnChanged([this] {
        if (refreshing_) return;
        state_->edit().minutes = minutes_->text();
        state_->changed({QStringLiteral("durationMinutes")});
    });
    timerColumn->addWidget(minutes_);
    noLimit_ = compStepNote(timerBox);
    timerColumn->addWidget(noLimit_);
    card(timerBox);

    // 3. Scheduled start.
    auto* scheduleBox = new QWidget;
    auto* scheduleColumn = new QVBoxLayout(scheduleBox);
    scheduleColumn->setContentsMargins(0, 0, 0, 0);
    scheduleColumn->setSpacing(wsm::gap);
    auto* scheduleRow = new QHBoxLayout;
    scheduleHeading_ = compStepHeading(scheduleBox);
    scheduleRow->addWidget(scheduleHeading_, 1);
    // Unlike the other switches, this one calls an operation of the state and names no changed
    // field here, leaving that to the state.
    schedule_ = new ToggleSwitch(false, [this](bool on) {
        if (refreshing_) return;
        state_->setScheduleOn(on);
    }, scheduleBox);
    schedule_->setObjectName(QStringLiteral("compScheduleSwitch"));
    scheduleRow->addWidget(schedule_);
    scheduleColumn->addLayout(scheduleRow);
    startRow_ = new CompStartRow(scheduleBox);
    auto* startLine = new QHBoxLayout(startRow_);
    startLine->setContentsMargins(14, 0, 14, 0);
    startLine->setSpacing(10);
    auto* calendar = new IconView(glyphIcon(Glyph::event), wsm::calendarIcon, [](const AppTheme& t) { return t.colors.accent; }, startRow_);
    // The icon and the text cover part of the row. With this attribute, presses over them go to
    // the row as if they were not there, so the whole row reacts as one target.
    calendar->setAttribute(Qt::WA_TransparentForMouseEvents);
    startLine->addWidget(calendar, 0, Qt::AlignVCenter);
    startText_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textPrimary); }, startRow_);
    startText_->setObjectName(QStringLiteral("compStartText"));
    startText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    startLine->addWidget(startText_, 1, Qt::AlignVCenter);
    startRow_->setOnTap([this] { runUnawaited(pickStart()); });
    scheduleColumn->addWidget(startRow_);
    manual_ = compStepNote(scheduleBox);
    scheduleColumn->addWidget(manual_);
    card(scheduleBox);
    column->addStretch(1);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        liveLabel_->setText(l.compShowLiveLeaderboard());
        live_->setAccessibleName(l.compShowLiveLeaderboard());
        timerHeading_->setText(l.compTimerLabel());
        timeLimit_->setAccessibleName(l.compTimerLabel());
        minutes_->setLabel(l.compTimerMinutes());
        noLimit_->setText(l.compTimerNone());
        scheduleHeading_->setText(l.compScheduleLabel());
        schedule_->setAccessibleName(l.compScheduleLabel());
        manual_->setText(l.compScheduleNone());
        // The start's text is formatted in refresh(), not in this callback, so it has to be built
        // again when the language changes.
        refresh();
    });
    refresh();
}

// Replaces the pickers that the constructor installed, for the next pickStart(). Both must be
// callable, since pickStart() calls them without checking.
void CompStepThreeBody::setPickers(DatePickerFn date, TimePickerFn time)
{
    datePicker_ = std::move(date);
    timePicker_ = std::move(time);
}

// Each switch decides between two widgets: the minutes field or the "no limit" note, and the start
// row or the manual-start note. The minutes text is copied even while its field is hidden, so it
// is already right when the field appears.
void CompStepThreeBody::refresh()
{
    const CompWizardForm& form = state_->form();
    refreshing_ = true;
    live_->setValue(form.liveRanking);
    timeLimit_->setValue(form.timeLimit);
    minutes_->setVisible(form.timeLimit);
    compStepShowText(minutes_, form.minutes);
    noLimit_->setVisible(!form.timeLimit);
    schedule_->setValue(form.schedule);
    startRow_->setVisible(form.schedule);
    // The start is converted to local time for display only: 16:00 UTC reads as 18:00 where the
    // offset is two hours. With the schedule on but no start chosen yet, a dash keeps the row
    // visible and tappable.
    startText_->setText(form.scheduledStart ? shortDateTime(this, form.scheduledStart->toLocalTime()) : QStringLiteral("—"));
    manual_->setVisible(!form.schedule);
    refreshing_ = false;
}

// Asks for the day and then for the time, and hands the state one combined start only when both
// are given. Cancelling at either point ends the coroutine before anything is written, so a day
// without a time is not stored.
QCoro::Task<> CompStepThreeBody::pickStart()
{
    // The limits and initial values are worked out once, from the app's clock and the start stored
    // at the moment of the tap. The time picker uses this same result, even if the form changes
    // while the date picker is open.
    const CompStartChoice choice = compStartChoice(clock::Clock::current().now(), state_->form().scheduledStart);
    // The options are locals of the coroutine, so they stay alive while it waits for the picker.
    const DatePickerOptions dateOptions{.first = choice.first, .last = choice.last, .initial = choice.initialDate};
    const std::optional<QDate> day = co_await whileAlive(this, datePicker_(this, dateOptions));
    if (!day) co_return;
    const TimePickerOptions timeOptions{.initialMinutes = choice.initialMinutes};
    const std::optional<int> minutes = co_await whileAlive(this, timePicker_(this, timeOptions));
    if (!minutes) co_return;
    state_->setScheduledStart(compPickedStart(*day, *minutes));
}

}  // namespace vrex
