#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace vrex {

// The kit's one set of icons, drawn as vectors (no icon font on the desktop) in the Material
// shapes the screens name, in one colour and tinted where they are painted (paintIcon, IconView).
enum class Glyph {
    // Navigation, states and errors.
    arrowBack,
    close,
    cloudOff,
    cloudUpload,  // a cloud with an arrow up out of it
    refresh,
    errorOutline,
    checkCircleOutline,
    home,
    inbox,
    exploreOff,
    searchOff,
    // The main navigation (with home above and person below).
    wall,         // a leaning spray wall with holds on it
    timer,        // a stopwatch
    event,        // a calendar page with one day marked
    emojiEvents,  // a trophy, outlined
    // Controls: fields, sort bars, rule cards, the update page.
    info,            // a circled "i"
    search,          // a magnifier
    clear,           // a small cross
    arrowDropDown,   // a small filled triangle pointing down
    panTool,         // an open hand
    directionsWalk,  // a walking figure
    doNotStep,       // a foot, struck through
    systemUpdate,    // a device with an arrow down
    download,        // an arrow down onto a line
    sort,            // three lines of falling length
    // Dialogs.
    deleteOutline,  // a bin with a lid
    helpOutline,    // a question mark in a circle
    warningAmber,   // an exclamation mark in a triangle
    editNote,       // lines of text with a pencil
    check,          // a check mark
    contentCopy,    // a sheet before the corner of another (copying)
    // Grades.
    swapHoriz,  // two arrows, one to the right above one to the left
    menuBook,   // an open book
    // The photo look.
    tune,         // three sliders
    restartAlt,   // a circular arrow
    expandMore,   // a chevron pointing down
    expandLess,   // a chevron pointing up
    checkCircle,  // a filled circle with the check cut out
    circle,       // an empty circle
    // Badges, supporter tiers and the small display widgets (filled, rounded).
    grain,
    cleaningServices,
    link,
    backpack,
    allInclusive,
    landscape,
    homeWork,  // a small house before a taller building (indoor walls)
    favorite,
    favoriteBorder,  // the heart outlined
    visibility,
    visibilityOff,
    person,
    male,       // the ring with an arrow up to the right
    female,     // the ring with a cross below
    nameBadge,  // a name card: a head beside two lines of text
    // The first-run pages and the language button.
    language,      // a globe with its meridian and two parallels
    route,         // a winding path from a start ring to a goal dot
    groups,        // three people side by side
    rocketLaunch,  // a rocket flying up to the right
    // Reporting, blocking and the content menu.
    flag,       // an outlined flag on its pole
    block,      // a circle struck through
    moreVert,   // three dots one above the other
    moreHoriz,  // three dots side by side
    dragIndicator,  // two columns of three dots (the handle that moves a row of a list)
    // Friends by link and QR code.
    qrCode,        // three finder squares and a few data blocks
    personAdd,     // a person with a plus beside it
    autorenew,     // two arrows chasing each other round a circle
    handshake,     // two hands clasped
    chevronRight,  // a chevron pointing right
    // A person's statistics.
    lockOpen,  // an open padlock
    repeat,    // two arrows round a loop
    flash,     // a lightning bolt
    // Comments: posting one, and the badge of a climber still trying.
    send,       // a paper plane flying right (filled)
    timelapse,  // a ring with the right half of its inside filled
    // What images show instead of a picture (filled).
    terrain,      // two peaks
    brokenImage,  // a picture frame torn across
    // Walls, places and maps.
    pushPin,       // a push pin, upright (turn it with IconView::setAngle)
    locationOn,    // a map pin with a round hole in its head (filled)
    map,           // a map folded in three panels
    add,           // a plus
    addPhotoAlternate,  // a picture frame with a plus at its top right corner
    photoLibrary,       // a picture in front of the corner of another
    star,               // a five-pointed star (filled)
    fileImport,    // an arrow down into an open tray
    linkOff,       // two halves of a chain link apart, struck through
    contentPaste,  // a clipboard with two lines on it
    addAPhoto,     // a camera with a plus at its top left
    list,          // three dots, each before a line (a list of named items)
    openInFull,    // two arrows out to opposite corners (the whole plan, full screen)
    openInNew,     // a box open at its top right, an arrow leaving it there (a page elsewhere)
    // Routes: creating and editing them.
    autoAwesome,  // sparkles: a large four-pointed star and two small ones (a random pick)
    groupRemove,  // a person before another's shoulder, with a minus beside them (giving up a shared role)
    edit,         // a pencil, its point down to the left, filled (a value anybody may still change)
    // The route generator's options: their sections, random picks and drawing a line by hand.
    signalBars,  // four upright bars rising to the right (a grade range)
    timeline,    // a line zigzagging up through three points (a route's shape)
    brush,       // a paint brush tilted to the right (a band's width)
    triangle,    // a triangle standing on its base, outlined
    target,      // a ring around a dot (a zone hold)
    shuffle,     // two crossing arrows to the right (picked at random)
    gesture,     // a hand-drawn squiggle (drawing a line by hand)
    bookmarkAdd,  // a bookmark ribbon with a plus beside its top (keeping a proposal)
    // The template editor's drag handles.
    unfoldMore,  // two chevrons, one up above one down (dragged up and down)
    openWith,    // four arrows out from the centre (dragged anywhere)
    // Route photos: how dark the photo around the holds is, and stepping between photos.
    dimLight,     // a sun with rays, its disc outlined
    dimHalf,      // a sun with rays, its disc half filled
    dimDark,      // a sun with rays, its disc filled
    chevronLeft,  // a chevron pointing left
    // The route page: sharing a send.
    share,  // three dots joined by two lines, one on the left and two on the right
    lock,   // a closed padlock
    // The route page: the attempts counter's minus.
    remove,          // a minus
    // A wall's route list: its sort orders and the climber's own filters.
    viewAgenda,     // two wide panels stacked (grouped by sector)
    fiberNew,       // "NEW" in a rounded badge
    history,        // a clock face with an arrow turning back round it
    arrowUpward,    // an arrow pointing up
    arrowDownward,  // an arrow pointing down
    whatshot,       // a flame
    pending,        // three dots in a circle
    // Notifications: the list under the bell and its settings.
    notificationsActive,  // a bell ringing, two short arcs at its sides
    notificationsNone,    // a bell, outlined
    chatBubble,           // a speech bubble with its tail at the bottom left
    forum,                // two speech bubbles, one behind the other
    campaign,             // a megaphone calling to the right
    militaryTech,         // a medal on a ribbon
    localFire,            // a flame
    addRoad,              // a road of two lines with a plus at its side
    fitnessCenter,        // a dumbbell lying across
    phone,                // a smartphone standing upright
    phoneOff,             // the smartphone, struck through
    // A profile's contacts and its header's chips.
    camera,          // a camera body with its lens (filled)
    facebookLogo,    // a lower-case "f" cut out of a filled circle
    call,            // a telephone handset (filled)
    chatBubbleFilled,  // a speech bubble with its tail at the bottom left (filled)
    alternateEmail,  // an "@" sign
    shield,          // a shield (filled)
    // The application's settings and help pages.
    darkMode,    // a crescent moon, outlined
    privacyTip,  // a shield with an "i" in it (outlined)
    gavel,       // a judge's hammer tilted over its block
    lightbulb,   // a light bulb with its base (an idea)
    // The own profile: leaving the account, and the statistics' card before any activity.
    logout,          // an arrow out through the open side of a door frame
    insights,        // a line rising through three points, a spark above it
    // Home: the badge of a poll.
    poll,  // three upright bars of different heights in a rounded square
    // Competition rankings: results kept back, and a ranking with nobody in it yet.
    hourglass,    // an hourglass, sand in its lower half
    leaderboard,  // a podium of three steps, the middle one highest
};

QIcon glyphIcon(Glyph glyph);

// Draws the glyph as vectors straight into the target square, in the colour.
void paintGlyph(QPainter& painter, const QRectF& target, Glyph glyph, const QColor& colour);

// Icons are drawn in one colour, whatever colours their image has (as the toolkit tints icons).
void paintIcon(QPainter& painter, const QRectF& target, const QIcon& icon, const QColor& colour);

}  // namespace vrex
