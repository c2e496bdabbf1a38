/*
 * Runs the openssl command line to build a throwaway CA and a server certificate in a temporary
 * folder, then hands out the file paths and a client TLS configuration based on them. The first
 * call of shared() does the whole job inside the constructor, where the later commands read files
 * that the earlier ones wrote. A failing command ends the chain without throwing, so ok() has to
 * be checked before the paths are used, and failure() holds the command and its error text.
 */
#pragma once

#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <memory>

namespace vrex::testing {

// A certificate authority and a server certificate it signed for 127.0.0.1, ::1 and localhost,
// made with the openssl command once per test program (EC P-256 keys, valid for two days), in the
// process-wide folder: they are kept until the program ends.
class TestCertificates {
public:
    static const TestCertificates& shared()
    {
        // The language initialises this static once, even with concurrent first callers. A failed
        // attempt is kept as well, so later calls see the same failure instead of trying again.
        static const std::unique_ptr<TestCertificates> made(new TestCertificates);
        return *made;
    }

    QString certificateFile() const { return folder_.filePath(QStringLiteral("server.pem")); }
    QString keyFile() const { return folder_.filePath(QStringLiteral("server.key")); }
    QString caFile() const { return folder_.filePath(QStringLiteral("ca.pem")); }
    QString folder() const { return folder_.path(); }
    bool ok() const { return ok_; }
    const QString& failure() const { return failure_; }

    // A client configuration that trusts the test CA alone.
    QSslConfiguration clientConfiguration() const
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Replaces the default CA list. fromPath gives an empty list when ca.pem is missing, and
        // the configuration then trusts no CA.
        config.setCaCertificates(QSslCertificate::fromPath(caFile()));
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        return config;
    }

private:
    TestCertificates()
    {
        // With "ec:" and a parameter file, openssl req makes its new key on that curve, so
        // p256.pem must exist before either req command runs.
        const QString ec = QStringLiteral("ec:") + folder_.filePath(QStringLiteral("p256.pem"));
        QFile ext(folder_.filePath(QStringLiteral("server.ext")));
        ext.open(QIODevice::WriteOnly);
        // Clients compare the address they dialled with these names, and an IP address needs an IP
        // entry. The text goes in through -extfile when the certificate is signed.
        ext.write("subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n");
        ext.close();
        ok_ = run({"genpkey", "-genparam", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", "p256.pem"}) &&
              run({"req", "-x509", "-newkey", ec, "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                   "/CN=Vrex Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                   "keyUsage=critical,keyCertSign,cRLSign"}) &&
              run({"req", "-newkey", ec, "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}) &&
              run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                   "server.pem", "-days", "2", "-extfile", "server.ext"});
        if (ok_) QFile::setPermissions(keyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    bool run(const QStringList& arguments)
    {
        QProcess openssl;
        openssl.setWorkingDirectory(folder_.path());
        openssl.start(QStringLiteral("openssl"), arguments);
        // waitForFinished is also false when openssl cannot be started. The exit code means
        // something only after a normal exit, so the exit status is looked at first.
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
            failure_ = QStringLiteral("openssl %1 failed: %2")
                           .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(openssl.readAllStandardError()));
            return false;
        }
        return true;
    }

    // Initialised before the constructor body, which already writes into it. Its destructor
    // removes the folder with the keys.
    QTemporaryDir folder_{QDir(processWideFolder()).filePath(QStringLiteral("certificates-XXXXXX"))};
    bool ok_ = false;
    QString failure_;
};

}  // namespace vrex::testing
