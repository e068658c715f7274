// The HTTP client against a scripted server: the exact request, cookies, redirects,
// statuses, body framing and connection reuse, and one caller at a time.
#include "harvest/HttpClient.h"
#include "harvest/HttpError.h"
#include "harvest/TransferLimits.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/Guards.h"
#include "tests/support/HttpReplies.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryFile>

#include <future>
#include <thread>

using daypaper::Error;
using daypaper::harvest::HttpClient;
using daypaper::harvest::HttpError;
using daypaper::test::expectedRequest;
using daypaper::test::FakeHttpServer;
using Reply = FakeHttpServer::Reply;
using daypaper::test::headerValue;
using daypaper::test::okReply;
using daypaper::test::redirectReply;

namespace {

QByteArray requestTarget(const QByteArray& request) { return request.split(' ').value(1); }

class Http : public ::testing::Test {
protected:
    FakeHttpServer server;
    HttpClient client;
};

}  // namespace

TEST_F(Http, RequestIsExactlyTheLineAndFourHeaders) {
    server.enqueue({okReply("x", {"Set-Cookie: sid=abc"})});
    server.enqueue({okReply("y")});
    client.get(server.url("/HPImageArchive.aspx?format=js&idx=0&n=1"));
    client.get(server.url("/"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], expectedRequest("/HPImageArchive.aspx?format=js&idx=0&n=1", server.port()));
    EXPECT_EQ(requests[1], expectedRequest("/", server.port(), "sid=abc"));
}

TEST_F(Http, CookiesLongerPathsFirstOlderFirstNeverSecureOverHttp) {
    server.enqueue(
        {okReply("1", {"Set-Cookie: a=1; Path=/", "Set-Cookie: b=2; Path=/cnhp",
                       "Set-Cookie: s=9; Path=/; Secure", "Set-Cookie: other=0; Path=/elsewhere"})});
    server.enqueue({okReply("2", {"Set-Cookie: c=3; Path=/"})});
    server.enqueue({okReply("3")});
    client.get(server.url("/"));
    client.get(server.url("/cnhp/life?IID=SERP.1"));
    client.get(server.url("/cnhp/life"));
    const auto requests = server.requests();
    EXPECT_EQ(headerValue(requests[1], "Cookie"), "b=2; a=1");
    EXPECT_EQ(headerValue(requests[2], "Cookie"), "b=2; a=1; c=3");
}

TEST_F(Http, FourteenRedirectsAreFollowedWithTheirCookies) {
    server.enqueue({redirectReply("/r1", {"Set-Cookie: hop=1"})});
    for (int i = 1; i < 14; ++i)
        server.enqueue({redirectReply("/r" + QByteArray::number(i + 1))});
    server.enqueue({okReply("end")});
    EXPECT_EQ(client.get(server.url("/r0")), "end");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 15u);
    EXPECT_EQ(requestTarget(requests[14]), "/r14");
    EXPECT_EQ(headerValue(requests[14], "Cookie"), "hop=1");
}

TEST_F(Http, FifteenthRedirectIsAnError) {
    for (int i = 0; i < 15; ++i)
        server.enqueue({redirectReply("/again")});
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    try {
        client.get(server.url("/again"), stream);
        ADD_FAILURE() << "a redirect loop must not pass as an empty success";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.statusCode(), 302);
        EXPECT_TRUE(e.message().contains("too many redirects"));
    }
    EXPECT_EQ(server.requests().size(), 15u);
    EXPECT_EQ(stream.size(), 0);
}

TEST_F(Http, RelativeLocationIsResolvedAgainstTheCurrentAddress) {
    server.enqueue({redirectReply("next?x=1")});
    server.enqueue({okReply("there")});
    EXPECT_EQ(client.get(server.url("/dir/start")), "there");
    EXPECT_EQ(requestTarget(server.requests()[1]), "/dir/next?x=1");
}

TEST_F(Http, RedirectToAnythingButHttpOrHttpsIsAnError) {
    for (const char* location : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://127.0.0.1/x"}) {
        server.enqueue({redirectReply(location)});
        EXPECT_THROW(client.get(server.url("/")), Error) << location;
    }
    EXPECT_EQ(server.requests().size(), 3u) << "nothing but the first address was fetched";
}

TEST_F(Http, ErrorStatusesCarryCodeLineAndBodyAndLeaveTheStreamAsItWas) {
    struct Case {
        QByteArray reply;
        int code;
    };
    const std::vector<Case> cases{
        {FakeHttpServer::response("HTTP/1.1 404 Not Found", {"Content-Type: text/plain; charset=utf-8"},
                                  "没有"),
         404},
        {FakeHttpServer::response("HTTP/1.1 401 Unauthorized", {}, "no"), 401},
        {FakeHttpServer::response("HTTP/1.1 407 Proxy Authentication Required", {}, "no"), 407},
        {FakeHttpServer::response("HTTP/1.1 304 Not Modified", {"Location: /x"}), 304},
        {FakeHttpServer::response("HTTP/1.1 302 Found", {}, "no location"), 302},
        {FakeHttpServer::response("HTTP/1.1 500 Internal Server Error", {}, "boom"), 500},
    };
    for (const Case& c : cases) {
        server.enqueue({c.reply});
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        stream.write("kept");
        try {
            client.get(server.url("/p"), stream);
            ADD_FAILURE() << c.code;
        } catch (const HttpError& e) {
            EXPECT_EQ(e.statusCode(), c.code);
            EXPECT_EQ(e.statusLine(), QString::fromLatin1(c.reply.left(c.reply.indexOf('\r'))));
            if (c.code == 404) {
                EXPECT_EQ(e.body(), QStringLiteral("没有"));
            }
        }
        EXPECT_EQ(stream.buffer(), "kept") << c.code;
        EXPECT_EQ(stream.pos(), 4) << c.code;
    }
}

TEST_F(Http, BodiesByLengthChunksOrCloseAndInterimReplies) {
    server.enqueue({"HTTP/1.1 204 No Content\r\n\r\n"});
    server.enqueue(
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "3\r\nabc\r\n4\r\ndefg\r\n0\r\n\r\n"});
    server.enqueue({"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\ninterim"});
    server.enqueue({"HTTP/1.1 200 OK\r\n\r\nuntil close", /*close=*/true});
    EXPECT_EQ(client.get(server.url("/204")), "");
    EXPECT_EQ(client.get(server.url("/chunked")), "abcdefg");
    EXPECT_EQ(client.get(server.url("/100")), "interim");
    EXPECT_EQ(client.get(server.url("/close")), "until close");
}

TEST_F(Http, ConnectionClosedBeforeTheBodyIsCompleteIsAnError) {
    server.enqueue({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part", /*close=*/true});
    server.enqueue({okReply("next")});
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_THROW(client.get(server.url("/picture.jpg"), stream), Error);
    EXPECT_EQ(stream.size(), 0) << "no part of a failed body stays in the stream";
    EXPECT_EQ(client.get(server.url("/")), "next") << "the client stays usable";
}

TEST_F(Http, AFileKeepsNothingOfAFailedCallAndAWriteItRefusesFailsTheCall) {
    server.enqueue({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part", /*close=*/true});
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("head");
    EXPECT_THROW(client.get(server.url("/picture.jpg"), file), Error);
    EXPECT_EQ(file.size(), 4);
    EXPECT_EQ(file.pos(), 4);

    server.enqueue({okReply("picture")});
    server.enqueue({okReply("next")});
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    try {
        client.get(server.url("/p.jpg"), readOnly);
        ADD_FAILURE() << "a body that cannot be written must fail the call";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot write the reply")) << e.what();
    }
    EXPECT_EQ(client.get(server.url("/")), "next") << "the client stays usable";
}

TEST_F(Http, ServerThatStopsAnsweringTimesOut) {
    client.setLowSpeedTime(std::chrono::seconds(1));
    for (const QByteArray& start : {QByteArray("HTTP/1.1 200 OK\r\n"),
                                    QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part")}) {
        // The connection stays open and nothing more comes.
        server.enqueue({start});
        server.enqueue({okReply("next")});
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        try {
            client.get(server.url("/picture.jpg"), stream);
            ADD_FAILURE() << "a silent server must fail the call: " << start.toStdString();
        } catch (const HttpError&) {
            ADD_FAILURE() << "a time-out is not a status error";
        } catch (const Error&) {
        }
        EXPECT_EQ(stream.size(), 0);
        EXPECT_EQ(client.get(server.url("/")), "next") << "the client stays usable";
    }
}

TEST_F(Http, StreamFormWritesFromTheStreamsPosition) {
    server.enqueue({okReply(QByteArray("\xFF\xD8\xFF\x00picture", 11))});
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("head");
    client.get(server.url("/p.jpg"), stream);
    EXPECT_EQ(stream.buffer(), QByteArray("head\xFF\xD8\xFF\x00picture", 15));
}

TEST_F(Http, ConnectionIsKeptOpenUnlessTheServerSaysClose) {
    server.enqueue({okReply("1")});
    server.enqueue({okReply("2")});
    client.get(server.url("/1"));
    client.get(server.url("/2"));
    EXPECT_EQ(server.connections(), 1);

    server.enqueue({okReply("3", {"Connection: close"}), /*close=*/true});
    server.enqueue({okReply("4")});
    client.get(server.url("/3"));
    client.get(server.url("/4"));
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(Http, CallersAreServedOneAfterTheOther) {
    // The first reply is held until the second caller has had every chance to send its
    // request: without the client's lock it would reach the server meanwhile.
    std::promise<void> firstReleased;
    server.enqueue({okReply("first"), false, 0, {}, 0, 0, firstReleased.get_future().share()});
    server.enqueue({okReply("second")});
    QString a, b;
    std::thread one([&] { a = client.get(server.url("/a")); });
    EXPECT_TRUE(daypaper::test::waitFor([&] { return server.requests().size() == 1; }));
    std::thread two([&] { b = client.get(server.url("/b")); });
    EXPECT_FALSE(daypaper::test::waitFor([&] { return server.requests().size() == 2; }, 2000))
        << "a second request while the first waits for its reply";
    firstReleased.set_value();
    one.join();
    two.join();
    EXPECT_EQ(server.events(), (std::vector<QByteArray>{"request", "replied", "request", "replied"}));
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second");
}

TEST_F(Http, ImpossibleDeclaredLengthFailsTheCallAndTheClientStaysUsable) {
    server.enqueue({"HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000\r\n\r\nstart"});
    server.enqueue({okReply("next")});
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_THROW(client.get(server.url("/huge.jpg"), stream), Error);
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(client.get(server.url("/")), "next") << "the client stays usable";
}

TEST_F(Http, RepliesOverTheSizeLimitFailTheCall) {
    using daypaper::harvest::kPageSizeLimit;
    using daypaper::harvest::kPictureSizeLimit;
    // A page that never ends (64 KiB pieces up to twice the limit), then replies that
    // say they are larger than their limit.
    server.enqueue({"HTTP/1.1 200 OK\r\n\r\n", false, 0, QByteArray(64 * 1024, 'x'),
                    int(2 * kPageSizeLimit / (64 * 1024))});
    server.enqueue(
        {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kPageSizeLimit + 1) + "\r\n\r\n"});
    server.enqueue(
        {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kPictureSizeLimit + 1) + "\r\n\r\n"});
    server.enqueue({okReply("next")});
    EXPECT_THROW(client.get(server.url("/endless")), Error);
    EXPECT_THROW(client.get(server.url("/large")), Error);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_THROW(client.get(server.url("/large.jpg"), stream), Error);
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(client.get(server.url("/")), "next");
}

TEST_F(Http, ReplyThatTricklesFailsTheCallLikeAStalledOne) {
    client.setLowSpeedTime(std::chrono::seconds(1));
    // Ten bytes a second for four seconds: never silent, far below the lowest speed.
    server.enqueue({"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n", false, 0, "x", 40, 100});
    server.enqueue({okReply("next")});
    try {
        client.get(server.url("/slow"));
        ADD_FAILURE() << "a trickling reply must fail the call";
    } catch (const HttpError&) {
        ADD_FAILURE() << "a slow reply is not a status error";
    } catch (const Error&) {
    }
    EXPECT_EQ(client.get(server.url("/")), "next");
}

TEST_F(Http, AReplyFastEnoughButEndlessFailsAtItsTimeLimit) {
    using std::chrono::milliseconds;
    client.setTimeLimits(milliseconds(1500), milliseconds(2500));
    // Four kilobytes a second, above the lowest speed, for twenty seconds.
    const FakeHttpServer::Reply trickle{
        "HTTP/1.1 200 OK\r\nContent-Length: 81920\r\n\r\n", false, 0, QByteArray(2048, 'x'), 40, 500};
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "picture" : "page");
        server.enqueue(trickle);
        server.enqueue({okReply("next")});
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        try {
            picture ? void(client.get(server.url("/slow.jpg"), stream))
                    : void(client.get(server.url("/slow")));
            ADD_FAILURE() << "an endless reply must fail the call";
        } catch (const HttpError&) {
            ADD_FAILURE() << "a slow reply is not a status error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("timed out") || e.message().contains("in time")) << e.what();
        }
        EXPECT_EQ(stream.size(), 0);
        EXPECT_EQ(client.get(server.url("/")), "next");
    }
}

TEST_F(Http, NoCallGoesOnPastTheRunsDeadline) {
    // Well within its own limits, a reply that keeps coming is cut at the run's end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    const daypaper::test::RunDeadlineGuard runEnds(deadline);
    server.enqueue(
        {"HTTP/1.1 200 OK\r\nContent-Length: 81920\r\n\r\n", false, 0, QByteArray(2048, 'x'), 40, 500});
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    try {
        client.get(server.url("/slow.jpg"), stream);
        ADD_FAILURE() << "the reply outlasts the run";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("timed out")) << e.what();
    }
    EXPECT_EQ(stream.size(), 0);
    // The transfer's own timer may end it a moment early.
    std::this_thread::sleep_until(deadline + std::chrono::milliseconds(10));
    const std::size_t sent = server.requests().size();
    try {
        client.get(server.url("/"));
        ADD_FAILURE() << "the run's time is up";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith("The run's time is up")) << e.what();
    }
    EXPECT_EQ(server.requests().size(), sent) << "nothing is sent once the time is up";
}

TEST_F(Http, AddressWithUserInformationIsRefusedAndNoCredentialsAreSent) {
    server.enqueue(
        {redirectReply("http://user:secret@127.0.0.1:" + QByteArray::number(server.port()) + "/x")});
    server.enqueue({okReply("never either")});
    EXPECT_THROW(client.get("http://cn.bing.com@127.0.0.1:" + QString::number(server.port()) + "/x.jpg"),
                 Error);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_THROW(client.get(server.url("/moved")), Error);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u) << "the redirect to an address with credentials is not followed";
    EXPECT_EQ(headerValue(requests[0], "Authorization"), "");
}

TEST_F(Http, InterimRepliesOtherThan100AreErrorsCarryingTheirStatus) {
    for (const int code : {102, 103}) {
        server.enqueue({"HTTP/1.1 " + QByteArray::number(code) +
                        " Interim\r\nLink: </a.css>\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
        try {
            client.get(server.url("/"));
            ADD_FAILURE() << code;
        } catch (const HttpError& e) {
            EXPECT_EQ(e.statusCode(), code);
        }
    }
}

TEST_F(Http, AddressIsSentExactlyAsTheCallerPassesIt) {
    server.enqueue({okReply("x")});
    client.get(server.url("/th?id=a|b{c}^d%zz&q=%41"));
    EXPECT_EQ(requestTarget(server.requests()[0]), "/th?id=a|b{c}^d%zz&q=%41");
}

TEST_F(Http, ReplacedCookieKeepsItsPlaceAndTheDefaultPathEndsBeforeTheLastSlash) {
    server.enqueue({okReply("1", {"Set-Cookie: a=1; Path=/", "Set-Cookie: b=2; Path=/"})});
    server.enqueue({okReply("2", {"Set-Cookie: a=3; Path=/", "Set-Cookie: life=4"})});
    server.enqueue({okReply("3")});
    client.get(server.url("/"));
    client.get(server.url("/cnhp/life"));
    client.get(server.url("/cnhp"));
    EXPECT_EQ(headerValue(server.requests()[2], "Cookie"), "life=4; a=3; b=2");
}
