// The HTTP client over TLS, against a TLS front of the scripted server with a test CA:
// the same request on the wire, verification of the certificate and the host, no
// downgrade on redirect, and Secure cookies sent over https only.
#include "harvest/HarvestRun.h"
#include "harvest/HttpClient.h"
#include "harvest/RunStrings.h"
#include "platform/Error.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/HttpReplies.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TlsFront.h"

#include <gtest/gtest.h>

using daypaper::Error;
using daypaper::harvest::HttpClient;
using daypaper::test::expectedRequest;
using daypaper::test::FakeHttpServer;
using daypaper::test::headerValue;
using daypaper::test::okReply;
using daypaper::test::redirectReply;
using daypaper::test::TlsFront;

namespace {

QByteArray redirect(const QString& location) { return redirectReply(location.toUtf8()); }

QByteArray cookieHeader(const QByteArray& request) { return headerValue(request, "Cookie"); }

class Https : public ::testing::Test {
protected:
    void SetUp() override { client.setCertificateAuthoritiesForTests(front.caFile()); }

    FakeHttpServer server;
    TlsFront front{server.port()};
    HttpClient client;
};

}  // namespace

TEST_F(Https, RequestOverTlsIsExactlyTheLineAndFourHeaders) {
    server.enqueue({okReply("secure", {"Set-Cookie: sid=1"})});
    server.enqueue({okReply("again")});
    EXPECT_EQ(client.get(front.url("/HPImageArchive.aspx?format=js&idx=0&n=1")), "secure");
    EXPECT_EQ(client.get(front.url("/")), "again");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], expectedRequest("/HPImageArchive.aspx?format=js&idx=0&n=1", front.port()));
    EXPECT_EQ(cookieHeader(requests[1]), "sid=1");
}

TEST_F(Https, RedirectFromHttpToHttpsIsFollowedButNotBack) {
    server.enqueue({redirect(front.url("/secure"))});
    server.enqueue({okReply("there")});
    EXPECT_EQ(client.get(server.url("/")), "there");
    EXPECT_EQ(server.requests().size(), 2u);

    server.enqueue({redirect(server.url("/plain"))});
    EXPECT_THROW(client.get(front.url("/")), Error);
    EXPECT_EQ(server.requests().size(), 3u) << "the plain address is never fetched";
}

TEST_F(Https, CertificateFromAnUnknownAuthorityOrForAnotherHostFails) {
    HttpClient trustsOnlyTheSystem;
    EXPECT_THROW(trustsOnlyTheSystem.get(front.url("/")), Error);
    EXPECT_THROW(client.get(QStringLiteral("https://localhost:%1/").arg(front.port())), Error)
        << "the certificate names 127.0.0.1 only";
    EXPECT_TRUE(server.requests().empty()) << "nothing is sent over a connection that is not verified";
}

TEST_F(Https, SecureCookiesGoOverHttpsOnly) {
    server.enqueue({okReply("set", {"Set-Cookie: s=1; Path=/; Secure", "Set-Cookie: p=2; Path=/"})});
    server.enqueue({okReply("tls")});
    server.enqueue({okReply("plain")});
    client.get(front.url("/"));
    client.get(front.url("/"));
    client.get(server.url("/"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(cookieHeader(requests[1]), "s=1; p=2");
    EXPECT_EQ(cookieHeader(requests[2]), "p=2");
}

TEST_F(Https, AHarvestThatCannotVerifyOrIsDowngradedSaysSoInTheLog) {
    daypaper::test::LogRecorder log;
    daypaper::test::RecordingHost host;
    daypaper::harvest::RunStrings strings;
    HttpClient trustsOnlyTheSystem;
    const QString base = front.url({});
    const QString archive = base + "/HPImageArchive.aspx?format=js&idx=0&n=1";
    EXPECT_THROW(daypaper::harvest::runHarvest(trustsOnlyTheSystem, strings, host, base), Error);
    EXPECT_EQ(log.matching("home page not used: " + base + "/: SSL certificate problem").size(), 1)
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.matching("look-up failed: " + archive + ": SSL certificate problem").size(), 1)
        << log.lines().join(u'\n').toStdString();

    for (int page = 0; page < 2; ++page)
        server.enqueue({redirect(server.url("/"))});
    EXPECT_THROW(daypaper::harvest::runHarvest(client, strings, host, base), Error);
    EXPECT_EQ(log.matching("look-up failed: " + archive + ": Redirect refused: " + server.url("/") +
                           " is not https")
                  .size(),
              1)
        << log.lines().join(u'\n').toStdString();
}
