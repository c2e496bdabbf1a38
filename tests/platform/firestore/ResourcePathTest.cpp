/*
 * Runs each path through resource_path::normalize and through a plain reference check written
 * here, and expects the same answer from both. pathAnswer turns a returned path or a thrown
 * FirestoreException into one string, so the trimmed path, the error code and the message all take
 * part in the comparison. The paths gather around the rules: outer and doubled slashes, dot
 * segments, underscores, and ids of 1500 bytes with a neighbour just over.
 */
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/ResourcePath.h"

#include <gtest/gtest.h>

#include <string>

namespace vrex::firestore {
namespace {

// The path check as it read before it worked in place (copies, a split, a conversion per
// segment): the reference the in-place reading must match, answer for answer.
QString pathByCopies(const QString& path)
{
    const auto fail = [](const QString& why) { throw FirestoreException(ErrorCode::InvalidArgument, why); };
    // Only outer slashes go. The inner pair in "walls//w1" stays and becomes an empty segment,
    // which the loop refuses.
    QString trimmed = path;
    while (trimmed.startsWith(QLatin1Char('/'))) trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    if (trimmed.isEmpty()) fail(QStringLiteral("Invalid path \"%1\": it is empty").arg(path));
    if (trimmed.toUtf8().size() > 6 * 1024) fail(QStringLiteral("Invalid path: longer than %1 bytes").arg(6 * 1024));
    for (const QString& segment : trimmed.split(QLatin1Char('/'))) {
        if (segment.isEmpty()) fail(QStringLiteral("Invalid path \"%1\": empty segment").arg(path));
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            fail(QStringLiteral("Invalid path \"%1\": \".\" and \"..\" are not ids").arg(path));
        // The size test keeps the two pairs from sharing characters: "____" has 4 and passes,
        // "__x__" has 5 and is refused.
        if (segment.size() > 4 && segment.startsWith(QLatin1String("__")) && segment.endsWith(QLatin1String("__")))
            fail(QStringLiteral("Invalid path \"%1\": ids of the form __...__ are reserved").arg(path));
        // The limit counts UTF-8 bytes, not characters: 750 times U+00E9 is exactly 1500 and
        // passes, and one more "e" is refused.
        if (segment.toUtf8().size() > 1500)
            fail(QStringLiteral("Invalid path \"%1\": an id is longer than %2 bytes").arg(path).arg(1500));
    }
    return trimmed;
}

// The path, or the failure's code and message.
QString pathAnswer(const std::function<QString(const QString&)>& check, const QString& path)
{
    try {
        return QStringLiteral("ok ") + check(path);
    } catch (const FirestoreException& e) {
        return QStringLiteral("refused %1 %2").arg(int(e.code())).arg(e.message());
    }
}

TEST(ResourcePathTest, theInPlaceCheckAnswersEveryPathAsTheCheckByCopiesDid)
{
    const QString two = QString(750, QChar(0x00e9));       // 1500 bytes
    const QString three = QString(500, QChar(0x20ac));     // 1500 bytes
    QString pairs;
    for (int i = 0; i < 375; ++i) pairs += QString::fromUcs4(U"\U0001F9D7", 1);  // 1500 bytes
    // Half of a surrogate pair, which is not valid UTF-16; both checks must still agree on how
    // many bytes it takes.
    const QString lone(1, QChar(0xd83e));
    const std::vector<QString> paths = {
        "walls/w1", "/walls/w1/", "///walls", "walls/", "", "/", "///", "walls//w1", "walls/./w1", "walls/../w1", "walls/.",
        "walls/__x__", "walls/__x_", "walls/____", "walls/___", "walls/__", "__walls__/w1", "walls/w1/routes/r1",
        QString(1500, QLatin1Char('a')), QString(1501, QLatin1Char('a')), "walls/" + two, "walls/" + two + "e", "walls/" + three,
        "walls/" + three + "e", "walls/" + pairs, "walls/" + pairs + "e", "walls/" + QString(600, lone.at(0)),
        "walls/" + QString(499, QLatin1Char('a')) + lone, "walls/" + QString(1499, QLatin1Char('a')) + lone,
        QStringList(5, QString(1200, QLatin1Char('b'))).join(QLatin1Char('/')),
        QStringList(4, QString(1500, QLatin1Char('c'))).join(QLatin1Char('/')) + "/ccc",
        QStringList(4, QString(1500, QLatin1Char('c'))).join(QLatin1Char('/')) + "/cccc",
        "/" + QStringList(4, QString(1500, QLatin1Char('c'))).join(QLatin1Char('/')) + "/ccc/",
    };
    for (const QString& path : paths) {
        // Shortened because some paths run to thousands of characters.
        SCOPED_TRACE(path.left(40).toStdString() + " (" + std::to_string(path.size()) + " characters)");
        EXPECT_EQ(pathAnswer(resource_path::normalize, path), pathAnswer(pathByCopies, path));
    }
}

}  // namespace
}  // namespace vrex::firestore
