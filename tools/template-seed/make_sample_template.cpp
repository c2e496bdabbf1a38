// Paints the sample wall template again and writes its two fixture files:
//   vrex-make-sample-template <folder>   writes <folder>/sample-wall.jpg and sample-template.json
// The checked-in copies live in tests/fixtures/generator.
#include "tools/template-seed/SampleTemplate.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: vrex-make-sample-template <folder>\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const vrex::tools::SampleTemplate sample = vrex::tools::makeSampleTemplate();
    if (!sample.photo.save(folder.filePath(QStringLiteral("sample-wall.jpg")), "JPEG", 82)) {
        std::fputs("vrex-make-sample-template: the photo could not be written\n", stderr);
        return 1;
    }
    QFile json(folder.filePath(QStringLiteral("sample-template.json")));
    if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        json.write(vrex::tools::sampleTemplateJson(sample.document)) < 0) {
        std::fputs("vrex-make-sample-template: the template could not be written\n", stderr);
        return 1;
    }
    return 0;
}
