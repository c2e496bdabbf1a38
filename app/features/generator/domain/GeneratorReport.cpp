/*
 * Writes the Slovak report on one generation, a line per topic from difficulty to result. The
 * target figures are computed afresh from the route's options and the wall's reach through
 * RouteGenerator's own functions, while the last line counts what the route really holds. Lengths
 * are mostly handled as shares of the reach and multiplied by it only for display in centimetres.
 * Some sentences carry fixed numbers, which have to be kept in step with the generator by hand.
 */
#include "features/generator/domain/GeneratorReport.h"

#include "features/generator/domain/GeneratedRoute.h"
#include "features/generator/domain/PreparedWall.h"
#include "features/generator/domain/RouteGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace vrex {

namespace {

// x with `decimals` digits after a "." and exact halves rounded away from zero (the C library
// rounds them to even). Read off x's exact decimal digits, which the C library prints.
QString reportFixed(double x, int decimals)
{
    // Infinity and NaN print without a decimal point, which the digit work below relies on. A
    // failed route's score of minus infinity takes this way out.
    if (!std::isfinite(x)) return QString::number(x);
    char digits[512];
    // Forty digits more than needed are printed, so that the C library's own rounding falls far
    // behind the digit that decides. The sign is left off and put back at the end.
    std::snprintf(digits, sizeof digits, "%.*f", decimals + 40, std::abs(x));
    QString text = QString::fromLatin1(digits);
    const qsizetype dot = text.indexOf(u'.');
    // The first dropped digit decides: 0.125 to two decimals has a 5 there and becomes 0.13. 2.675
    // is stored slightly below the half, so its digit is 4 and it gives 2.67.
    const QChar next = text.at(dot + 1 + decimals);
    text.truncate(decimals > 0 ? dot + 1 + decimals : dot);
    if (next >= u'5') {
        // Carries the one leftwards, past the point and through nines: 9.96 to one decimal starts
        // as "9.9", turns into "0.0" and gets a leading 1, "10.0".
        qsizetype i = text.size() - 1;
        for (; i >= 0; --i) {
            if (text.at(i) == u'.') continue;
            if (text.at(i) != u'9') {
                text[i] = QChar(text.at(i).unicode() + 1);
                break;
            }
            text[i] = u'0';
        }
        if (i < 0) text.prepend(u'1');
    }
    // Keeps a minus away from a result that rounded to zero: -0.004 to two decimals reads "0.00".
    const bool zero = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    if (x < 0 && !zero) text.prepend(u'-');
    return text;
}

// round(x) as a whole number, halves away from zero.
QString reportWhole(double x)
{
    // Casting NaN, infinity or a value beyond the 64-bit range to an integer is undefined, so such
    // values are printed as they are.
    if (!std::isfinite(x) || std::abs(x) > 9e15) return QString::number(x);
    return QString::number(static_cast<qint64>(std::round(x)));
}

QString reportCm(double metres)
{
    return reportWhole(metres * 100) + QStringLiteral(" cm");
}

QString reportPct(double share)
{
    return reportWhole(share * 100) + QStringLiteral(" %");
}

int reportRoleCount(const GeneratedRoute& route, std::initializer_list<GenRole> roles)
{
    return static_cast<int>(std::count_if(route.points.cbegin(), route.points.cend(), [&](const GenPoint& p) {
        return std::find(roles.begin(), roles.end(), p.role) != roles.end();
    }));
}

// The span is a share of the reach, so it is multiplied by the reach for centimetres. The wanted
// span grows with difficulty: t = 0.2 gives 0.64. The remark on the target hold's grip depends on
// t alone and is dropped from 0.8 up.
QString reportDynoLine(const DynoInfo& dyno, double t, double reach)
{
    QString line = QStringLiteral("Dyno: skok ") + reportFixed(dyno.span, 2) + QStringLiteral(" rozpätia (") +
                   reportCm(dyno.span * reach) + QStringLiteral(", cieľ ") + reportFixed(0.7 * t + 0.5, 2) +
                   QStringLiteral(") · ") + (dyno.match ? QStringLiteral("2") : QStringLiteral("1")) +
                   QStringLiteral(" ruky · nohy: hlavná ¾ rozpätia pod rukou, druhá 0,2–0,5 a vychýlená k cieľu · "
                                  "noha aj pod cieľom · cieľový chyt ľahší");
    if (t < 0.55) line += QStringLiteral(" (len ľahký)");
    else if (t < 0.8) line += QStringLiteral(" (ľahký / stredný)");
    if (dyno.relax != 0) {
        line += QStringLiteral(" · uvoľnený skok (stupeň ") + QString::number(dyno.relax) +
                QStringLiteral(": stena nemá presné miesto)");
    }
    return line;
}

}  // namespace

// The wall must be the one the route was generated on, since its reach turns all shares into
// lengths. The callbacks in `words` are optional; without them shapes and notes appear by their
// value names.
QStringList describeGeneration(const GeneratedRoute& route, const PreparedWall& wall, const GenerationReportWords& words)
{
    const GeneratorOptions& o = route.options;
    const double level = o.effectiveLevel();
    const double t = o.t();
    const double reach = wall.reach;
    // The basic step between two medium holds, as a share of the reach and before the density
    // scale is applied.
    const double gap = RouteGenerator::targetGap(HoldGrip::medium, HoldGrip::medium, t, 0);
    const double scale = RouteGenerator::densityScale(o.density);
    const double longest = RouteGenerator::maxGap(t);
    const std::array<double, 3> mix = RouteGenerator::gripMix(t);
    const double perSpan = RouteGenerator::holdsPerSpan(t, o.density);

    int easy = 0;
    int hard = 0;
    for (const PreparedHold& hold : wall.holds) {
        if (hold.grip == HoldGrip::easy) ++easy;
        else if (hold.grip == HoldGrip::hard) ++hard;
    }
    // Medium holds are not counted but follow as the remainder after easy and hard.
    const auto holdCount = static_cast<int>(wall.holds.size());

    QStringList lines;
    // Whole levels print without decimals: 3 reads "V3" and 3.5 reads "V3.5".
    lines << QStringLiteral("Náročnosť V") + reportFixed(level, level == std::floor(level) ? 0 : 1) +
                 QStringLiteral(" (t = ") + reportFixed(t, 2) + QStringLiteral(") · seed ") +
                 QString::number(route.seed);
    lines << QStringLiteral("Stena: ") + QString::number(holdCount) + QStringLiteral(" chytov (ľahké ") +
                 QString::number(easy) + QStringLiteral(", stredné ") + QString::number(holdCount - easy - hard) +
                 QStringLiteral(", ťažké ") + QString::number(hard) + QStringLiteral("), rozpätie rúk ") +
                 reportFixed(reach, 2) + QStringLiteral(" m");
    lines << QStringLiteral("Množstvo chytov ") + reportFixed(o.density, 2) + QStringLiteral(" → dĺžka kroku ×") +
                 reportFixed(scale, 2) + QStringLiteral(" (±10 % náhodne)");
    // The tolerance is 12 % of the reach plus a fifth of the scaled step. With a reach of 1.5 m
    // and a scaled step of 0.6 reaches, the step is 90 cm and the tolerance 18 + 18 = 36 cm.
    lines << QStringLiteral("Krok: základ ") + reportFixed(gap, 2) + QStringLiteral(" rozpätia → ") +
                 reportCm(gap * scale * reach) + QStringLiteral(" · ≈ ") + reportFixed(perSpan, 1) +
                 QStringLiteral(" chytov na rozpätie · max ") + reportPct(longest) + QStringLiteral(" rozpätia (") +
                 reportCm(longest * reach) + QStringLiteral(") · tolerancia ±") +
                 reportCm(0.12 * reach + 0.2 * gap * scale * reach);
    lines << QStringLiteral("Chyty podľa náročnosti: ľahké ") + reportPct(mix[0]) + QStringLiteral(" · stredné ") +
                 reportPct(mix[1]) + QStringLiteral(" · ťažké ") + reportPct(mix[2]);
    lines << QStringLiteral(
        "Sklon: záťaž od ~1,5 m výšky skracuje krok až o 32 % (previs), dosky ho predlžujú až o 12 %");
    // The band's half width is asked for at 0, the start, and at 0.5, the middle.
    lines << QStringLiteral("Tvar: ") + (words.shape ? words.shape(o.shape) : routeShapeName(o.shape)) + QStringLiteral(" · pás ±") +
                 reportCm(RouteGenerator::bandHalf(o, reach, 0)) + QStringLiteral(" na štarte, ±") +
                 reportCm(RouteGenerator::bandHalf(o, reach, 0.5)) + QStringLiteral(" v strede (šírka ") +
                 reportFixed(o.corridor, 2) + QStringLiteral(" + vydutie ") + reportFixed(o.bulge, 2) +
                 QStringLiteral(")");
    lines << QStringLiteral("Štart: ") + QString::number(o.startHands) +
                 QStringLiteral("× ruka z pásu štartu · top: ") + QString::number(o.tops) +
                 QStringLiteral("× · zóna: ") + (o.zone ? QStringLiteral("áno") : QStringLiteral("nie"));
    // The same condition as usesFeet(). The 0.33 to 1 reach below the hand repeats the cone limits
    // of trackingFeet, so a change there has to be made here too.
    if (o.feet == FeetRule::tracking && !o.campus) {
        // The chances take the level on its 0..15 scale, not t, just as the foot placement does.
        const auto [foot, second] = RouteGenerator::trackingFootChances(level);
        lines << QStringLiteral("Nohy: iba chyty v ceste · štart ") + QString::number(o.startFeet) +
                     QStringLiteral("× noha v trojuholníku ") + reportWhole(o.feetAngle) +
                     QStringLiteral("° · pod rukou 0,33–1 rozpätia (") + reportCm(0.33 * reach) + QStringLiteral("–") +
                     reportCm(reach) + QStringLiteral(") · noha ") + reportPct(foot) + QStringLiteral(", druhá ") +
                     reportPct(second);
    } else {
        lines << QStringLiteral("Nohy: voľné na celej stene (štartové nohy sa neurčujú)");
    }
    if (o.dyno) {
        lines << (route.dynoInfo ? reportDynoLine(*route.dynoInfo, t, reach)
                                 : QStringLiteral("Dyno: zapnuté, ale nenašlo sa (cesta je bez neho)"));
    }
    QString result = QStringLiteral("Výsledok: ") +
                     QString::number(reportRoleCount(route, {GenRole::start, GenRole::move})) + QStringLiteral(" rúk, ") +
                     QString::number(reportRoleCount(route, {GenRole::foot})) + QStringLiteral(" nôh, ") +
                     QString::number(reportRoleCount(route, {GenRole::top})) + QStringLiteral(" top · ") +
                     QString::number(route.handMoves()) + QStringLiteral(" krokov · kvalita ") +
                     reportFixed(route.score, 2) + QStringLiteral(" · najlepší zo 6 z 70 pokusov");
    if (!route.notes.isEmpty()) {
        QStringList names;
        // The notes' sentences, or their value names: their text form without the type's name.
        for (GenNote note : route.notes) names << (words.note ? words.note(note) : genNoteText(note).section(u'.', 1));
        result += QStringLiteral(" · poznámky: ") + names.join(QStringLiteral(", "));
    }
    lines << result;
    return lines;
}

}  // namespace vrex
