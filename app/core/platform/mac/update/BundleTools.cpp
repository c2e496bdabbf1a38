#include "core/platform/mac/update/BundleTools.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace vrex {

namespace {

QString infoPlistOf(const QString& bundle) { return bundle + QStringLiteral("/Contents/Info.plist"); }

}  // namespace

std::optional<QString> signingTeamIn(const QString& codesignDescription)
{
    static const QRegularExpression teamLine(QStringLiteral("TeamIdentifier=(\\S+)"));
    const QRegularExpressionMatch match = teamLine.match(codesignDescription);
    if (!match.hasMatch()) return std::nullopt;
    const QString team = match.captured(1);
    // codesign prints "TeamIdentifier=not set" for a bundle signed without a team.
    if (team == QLatin1String("not")) return std::nullopt;
    return team;
}

QString xmlPlistValue(const QString& plistPath, const QString& key)
{
    QFile file(plistPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    // plist > dict: only the keys of the top-level dictionary count, not those of nested ones.
    int depth = 0;
    bool wanted = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1 && xml.name() != QLatin1String("plist")) return {};
            if (depth != 3) continue;
            const QStringView name = xml.name();
            if (name == QLatin1String("key")) {
                wanted = xml.readElementText() == key;
                --depth;
            } else if (wanted) {
                if (name == QLatin1String("string") || name == QLatin1String("integer"))
                    return xml.readElementText().trimmed();
                return {};
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return {};
}

MacBundleTools::MacBundleTools(std::shared_ptr<ToolRunner> runner) : runner_(std::move(runner)) {}

QString MacBundleTools::archiveFileName() const { return QStringLiteral("Vrex.zip"); }

QCoro::Task<bool> MacBundleTools::unpack(QString archive, QString destination)
{
    const QStringList arguments{QStringLiteral("-x"), QStringLiteral("-k"), archive, destination};
    const ToolResult result = co_await runner_->run(QStringLiteral("/usr/bin/ditto"), arguments);
    co_return result.exitCode == 0;
}

QCoro::Task<bool> MacBundleTools::hasValidSignature(QString bundle)
{
    const QStringList arguments{QStringLiteral("--verify"), QStringLiteral("--deep"), QStringLiteral("--strict"), bundle};
    const ToolResult result = co_await runner_->run(QStringLiteral("/usr/bin/codesign"), arguments);
    co_return result.exitCode == 0;
}

QCoro::Task<QString> MacBundleTools::infoValue(QString bundle, QString key)
{
    const QStringList arguments{QStringLiteral("-extract"), key, QStringLiteral("raw"), QStringLiteral("-o"),
                                QStringLiteral("-"), infoPlistOf(bundle)};
    const ToolResult result = co_await runner_->run(QStringLiteral("/usr/bin/plutil"), arguments);
    co_return result.exitCode == 0 ? result.standardOutput.trimmed() : QString();
}

QCoro::Task<std::optional<QString>> MacBundleTools::signingTeam(QString bundle)
{
    const QStringList arguments{QStringLiteral("-dv"), QStringLiteral("--verbose=2"), bundle};
    const ToolResult result = co_await runner_->run(QStringLiteral("/usr/bin/codesign"), arguments);
    // codesign describes the signature on standard error.
    co_return signingTeamIn(result.standardError + QLatin1Char('\n') + result.standardOutput);
}

LinuxBundleTools::LinuxBundleTools(std::shared_ptr<ToolRunner> runner) : runner_(std::move(runner)) {}

QString LinuxBundleTools::archiveFileName() const { return QStringLiteral("Vrex.tar.gz"); }

QCoro::Task<bool> LinuxBundleTools::unpack(QString archive, QString destination)
{
    // GNU tar keeps members inside the destination: it drops leading "/", refuses "..", and makes
    // links that point outside only after everything else is written. Ownership and permissions
    // stored in the archive are not taken over.
    const QStringList arguments{QStringLiteral("-x"), QStringLiteral("-z"), QStringLiteral("-f"), archive,
                                QStringLiteral("-C"), destination, QStringLiteral("--no-same-owner"),
                                QStringLiteral("--no-same-permissions")};
    const ToolResult result = co_await runner_->run(QStringLiteral("/bin/tar"), arguments);
    co_return result.exitCode == 0;
}

QCoro::Task<bool> LinuxBundleTools::hasValidSignature(QString bundle)
{
    Q_UNUSED(bundle);
    // There is no bundle signature to check on Linux; signingTeam() answering none refuses the
    // bundle at the end of verification instead.
    co_return true;
}

QCoro::Task<QString> LinuxBundleTools::infoValue(QString bundle, QString key)
{
    co_return xmlPlistValue(infoPlistOf(bundle), key);
}

QCoro::Task<std::optional<QString>> LinuxBundleTools::signingTeam(QString bundle)
{
    Q_UNUSED(bundle);
    co_return std::nullopt;
}

}  // namespace vrex
