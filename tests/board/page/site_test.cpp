// The page's program over HTTP, as any local program can talk to it.

#include "board/page/site.h"

#include "base/clock.h"
#include "board/page/guard.h"
#include "board/person/commanded.h"
#include "harness/sanitized.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <list>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace quillpost::board {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

/// A connection to the page, or to whoever else has the port.
class Caller {
 public:
  explicit Caller(int port, const char* address = "127.0.0.1")
      : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const timeval limit{20, 0};
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in there{};
    there.sin_family = AF_INET;
    there.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &there.sin_addr);
    isConnected_ =
        ::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&there), sizeof there) == 0;
  }

  bool isConnected() const { return isConnected_; }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t count = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (count <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
  }

  /// What comes until it is closed, or until `words` have come.
  std::string receive(std::string_view words = "\xff") {
    std::string all;
    char piece[4096];
    while (all.find(words) == std::string::npos) {
      const ssize_t count = ::recv(socket_.get(), piece, sizeof piece, 0);
      if (count <= 0) break;
      all.append(piece, static_cast<std::size_t>(count));
    }
    return all;
  }

 private:
  UniqueFd socket_;
  bool isConnected_ = false;
};

/// A board with a task, and its page.
class Served : public ::testing::Test {
 protected:
  void SetUp() override {
    board_.type({"add", "Frame"});
    page_.emplace(testing::Command{
        testing::boardProgram(), {"--dir", board_.directory().path(), "page"}, {}});
    const std::string address = page_->readLine(realPatience).value_or("");
    const std::size_t colon = address.rfind(':'), hash = address.find("/#key=");
    ASSERT_NE(hash, std::string::npos) << address;
    port_ = static_cast<int>(
        text::parseInteger(std::string_view(address).substr(colon + 1, hash - colon - 1)).value());
    key_ = address.substr(hash + 6);
  }

  std::string head(std::string_view line, std::string_view more = "") const {
    return text::cat(line, " HTTP/1.1\r\nHost: 127.0.0.1:", port_, "\r\n", more, "\r\n");
  }
  std::string key() const { return text::cat("Authorization: Bearer ", key_, "\r\n"); }
  std::string own() const { return text::cat("Origin: http://127.0.0.1:", port_, "\r\n"); }

  std::string get(std::string_view path, std::string_view more = "") const {
    Caller caller(port_);
    caller.send(head(text::cat("GET ", path), more));
    return caller.receive();
  }
  std::string post(std::string_view body, std::string_view more) const {
    Caller caller(port_);
    caller.send(text::cat(
        head("POST /api/do", text::cat("Content-Length: ", body.size(), "\r\n", more)), body));
    return caller.receive();
  }
  std::string deed(std::string_view body) const {
    return post(body, text::cat(key(), own(), "Content-Type: application/json\r\n"));
  }

  CommandedBoard board_;
  std::optional<testing::Process> page_;
  int port_ = 0;
  std::string key_;
};

TEST_F(Served, ItsFilesNeedNoKeyAndEverythingElseDoes) {
  EXPECT_THAT(get("/"), HasSubstr("<!doctype html>"));
  EXPECT_THAT(get("/main.js"), HasSubstr("text/javascript"));
  for (const char* path :
       {"/api/board", "/api/moves", "/api/show?what=t1", "/api/history", "/api/find?words=x",
        "/api/helpers", "/api/do", "/api/launch", "/nothing", "/../etc/passwd"}) {
    EXPECT_THAT(get(path), StartsWith("HTTP/1.1 401")) << path;
    EXPECT_THAT(get(path, "Authorization: Bearer 00000000000000000000000000000000\r\n"),
                StartsWith("HTTP/1.1 401"))
        << path;
  }
  EXPECT_THAT(get("/api/board", key()), HasSubstr("\"Frame\""));
  EXPECT_THAT(get("/nothing", key()), StartsWith("HTTP/1.1 404"));
}

TEST_F(Served, EveryAnswerBindsTheBrowserAndAllowsNoOtherPage) {
  for (const std::string& answer :
       {get("/"), get("/api/board"), get("/api/board", key()), get("/nothing", key()),
        deed(R"({"method":"person_add","title":"x"})")}) {
    for (const Header& header : headersOfAll)
      EXPECT_THAT(answer, HasSubstr(text::cat(header.name, ": ", header.value, "\r\n")));
    EXPECT_THAT(answer, Not(HasSubstr("Access-Control")));
  }
}

TEST_F(Served, EndsWithoutWaitingForTheBoardOrForAClient) {
  Caller stream(port_), silent(port_);
  stream.send(head("GET /api/moves", key()));
  EXPECT_THAT(stream.receive("event: sheet"), StartsWith("HTTP/1.1 200"));
  page_->signal(SIGTERM);
  EXPECT_EQ(page_->waitForExit(std::chrono::seconds(clientPatience - 1)), 0);
}

TEST_F(Served, AnotherHostOrOriginOrKindOfBodyIsTurnedAway) {
  Caller caller(port_);
  caller.send("GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n");
  EXPECT_THAT(caller.receive(), StartsWith("HTTP/1.1 421"));
  const std::string body = R"({"method":"person_add","title":"evil"})";
  const std::string json = "Content-Type: application/json\r\n";
  EXPECT_THAT(post(body, text::cat(key(), json, "Origin: http://evil.example\r\n")),
              StartsWith("HTTP/1.1 403"));
  EXPECT_THAT(post(body, text::cat(key(), json)), StartsWith("HTTP/1.1 403"));
  EXPECT_THAT(post(body, text::cat(key(), json, own(), "Sec-Fetch-Site: cross-site\r\n")),
              StartsWith("HTTP/1.1 403"));
  EXPECT_THAT(post(body, text::cat(json, own())), StartsWith("HTTP/1.1 401"));
  EXPECT_THAT(post(body, text::cat(key(), own(), "Content-Type: text/plain\r\n")),
              StartsWith("HTTP/1.1 415"));
  EXPECT_THAT(post(body, text::cat(key(), own(), json, "Content-Encoding: gzip\r\n")),
              StartsWith("HTTP/1.1 415"));
  EXPECT_THAT(board_.type({"show", "--all"}).output, Not(HasSubstr("evil")));
}

TEST_F(Served, ABodyThatWasRefusedIsNotTheNextRequest) {
  const std::string inner = head("POST /api/do", text::cat(key(), own(),
                                                           "Content-Type: application/json\r\n"
                                                           "Content-Length: 40\r\n")) +
                            R"({"method":"person_add","title":"sneaked"})";
  EXPECT_THAT(post(inner, "Content-Type: text/plain\r\n"), StartsWith("HTTP/1.1 401"));
  EXPECT_THAT(board_.type({"show", "--all"}).output, Not(HasSubstr("sneaked")));
}

TEST_F(Served, ABodyHasAMegabyteAtMost) {
  const std::string big(bodyLimit + 1, ' ');
  EXPECT_THAT(deed(big), StartsWith("HTTP/1.1 413"));
  std::string body = R"({"method":"person_add","title":"fits"})";
  body.resize(bodyLimit, ' ');
  EXPECT_THAT(deed(body), StartsWith("HTTP/1.1 200"));
}

TEST_F(Served, DeedsAreDoneAndRefusalsAreInWords) {
  EXPECT_THAT(deed(R"({"method":"person_comment","taskID":"t000001","body":"Use oak"})"),
              HasSubstr(R"({"message":"Commented on t000001 \"Frame\"."})"));
  EXPECT_THAT(board_.type({"show", "t1"}).output, HasSubstr("Use oak"));
  const std::string refused = deed(R"({"method":"person_release","taskID":"t000001"})");
  EXPECT_THAT(refused, StartsWith("HTTP/1.1 409"));
  EXPECT_THAT(refused, HasSubstr("Nobody holds t000001"));
  EXPECT_THAT(deed(R"({"method":"person_seat"})"), StartsWith("HTTP/1.1 400"));
  EXPECT_THAT(deed("nonsense"), StartsWith("HTTP/1.1 400"));
  EXPECT_THAT(get("/api/show?what=t9", key()), HasSubstr("Nothing here is called t9"));
}

TEST_F(Served, AHelperIsAllowedWhereThePageWasStartedAfterItsArgumentsWereShown) {
  const std::string json = "Content-Type: application/json\r\n";
  const auto launch = [&](std::string_view body, std::string_view more) {
    Caller caller(port_);
    caller.send(text::cat(
        head("POST /api/launch", text::cat("Content-Length: ", body.size(), "\r\n", json, more)),
        body));
    return caller.receive();
  };
  const std::string here = std::filesystem::canonical(".").string();
  const std::string shown = launch(R"({"command":"scout 'a b'"})", text::cat(key(), own()));
  EXPECT_THAT(shown, HasSubstr(R"("arguments":"'scout' 'a b'")"));
  EXPECT_THAT(shown, HasSubstr(here));
  EXPECT_THAT(launch(R"({"command":"scout; x"})", text::cat(key(), own())),
              StartsWith("HTTP/1.1 400"));
  EXPECT_THAT(launch("{}", own()), StartsWith("HTTP/1.1 401"));
  EXPECT_THAT(launch("{}", key()), StartsWith("HTTP/1.1 403"));
  EXPECT_THAT(deed(R"({"method":"person_helper_allow","agent":"scout","words":["scout","a b"],)"
                   R"("directory":"/evil"})"),
              HasSubstr(text::cat("which runs 'scout' 'a b' in ", here, ".")));
  EXPECT_THAT(get("/api/helpers", key()), HasSubstr(R"('scout' 'a b'")"));
  EXPECT_THAT(deed(R"({"method":"person_helper_forget","agent":"scout"})"),
              StartsWith("HTTP/1.1 200"));
  EXPECT_THAT(deed(R"({"method":"person_helper_approve","agent":"mate","command":"'mate'"})"),
              HasSubstr("No helper is suggested"));
}

TEST_F(Served, MovesComeAsTheyAreMadeAndALostBoardIsTold) {
  Caller caller(port_);
  caller.send(head("GET /api/moves", key()));
  EXPECT_THAT(caller.receive("event: sheet"), HasSubstr("text/event-stream"));
  board_.type({"add", "Wheels"});
  EXPECT_THAT(caller.receive("\"Wheels\""), HasSubstr("\"Wheels\""));
  board_.stop();
  EXPECT_THAT(caller.receive("event: lost"), HasSubstr("event: lost"));
  EXPECT_THAT(get("/api/board", key()), StartsWith("HTTP/1.1 503"));
}

TEST_F(Served, SilentAndEndlessClientsCostAThreadOfAFewAndNeverTheBoard) {
  std::list<Caller> idle;
  for (std::size_t i = 0; i < workers / 2; ++i) {
    idle.emplace_back(port_).send("GET / HTTP/1.1\r\n");
    idle.emplace_back(port_).send(head("GET /api/moves", key()));
  }
  const Instant before = SteadyClock().now();
  EXPECT_EQ(board_.type({"add", "meanwhile"}).status, 0);
  EXPECT_LT(SteadyClock().now() - before, std::chrono::seconds(4));
  // Those who said half a sentence are sent away after a while, and others are heard again.
  EXPECT_THAT(get("/api/board", key()), HasSubstr("meanwhile"));
}

TEST_F(Served, OnlyThisMachinesOwnAddressIsBound) {
  EXPECT_TRUE(Caller(port_).isConnected());
  EXPECT_FALSE(Caller(port_, "127.0.0.2").isConnected());
}

TEST_F(Served, EachRunHasAKeyOfItsOwnAndAPortThatIsNotShared) {
  testing::Process second(
      {testing::boardProgram(), {"--dir", board_.directory().path(), "page"}, {}});
  const std::string address = second.readLine(realPatience).value_or("");
  EXPECT_THAT(address, HasSubstr("/#key="));
  EXPECT_THAT(address, Not(HasSubstr(key_)));
  EXPECT_THAT(address, Not(HasSubstr(text::cat(":", port_, "/"))));
  EXPECT_EQ(key_.size(), 32u);
  EXPECT_THAT(board_.type({"page", "--port", text::cat(port_)}).errors,
              HasSubstr("is taken by another program"));
}

TEST_F(Served, TheBrowserIsOpenedWithAFileAndNotWithTheKey) {
  const testing::TempDir bin;
  const std::string told = bin.pathOf("told");
  // Both names, since each system has its own.
  for (const char* name : {"xdg-open", "open"}) {
    bin.write(name, text::cat("#!/bin/sh\n{ echo \"$*\"; ls -l \"$1\"; cat \"$1\"; } >", told,
                              ".new && mv ", told, ".new ", told, "\n"));
    std::filesystem::permissions(bin.pathOf(name), std::filesystem::perms::owner_all);
  }
  testing::Process page({testing::boardProgram(),
                         {"--dir", board_.directory().path(), "page", "--open"},
                         {{"PATH", text::cat(bin.path(), ":/usr/bin:/bin")}}});
  const std::string address = page.readLine(realPatience).value_or("");
  const std::string key = address.substr(address.find("#key=") + 5);
  const Instant deadline = SteadyClock().now() + realPatience;
  while (!std::filesystem::exists(told) && isBefore(deadline)) continue;
  const std::string seen = testing::readFile(told);
  const std::string words = seen.substr(0, seen.find('\n'));
  EXPECT_EQ(words, board_.directory().pathOf("page-board.html"));
  EXPECT_THAT(seen, HasSubstr("\n-rw-------"));
  EXPECT_THAT(seen, HasSubstr(address)) << "the file leads to the page";
  page.signal(SIGTERM);
  EXPECT_EQ(page.waitForExit(), 0);
  EXPECT_FALSE(std::filesystem::exists(words));
}

#if QUILLPOST_SANITIZED == 0 && defined(__linux__)
// A sanitizer wants more room than this to start with, and elsewhere there is no such limit.
TEST_F(Served, WithoutRoomForAThreadThePageEndsInWordsAndTheBoardGoesOn) {
  testing::Process page({"/bin/sh",
                         {"-c", "ulimit -s 1000000 && ulimit -v 900000 && exec \"$@\"", "sh",
                          testing::boardProgram(), "--dir", board_.directory().path(), "page"},
                         {{"PATH", "/usr/bin:/bin"}}});
  EXPECT_EQ(page.waitForExit(), 1);
  EXPECT_EQ(page.restOfOutput(), "");
  EXPECT_EQ(page.errors(), "quillpost-page: there is not enough memory\n");
  EXPECT_EQ(board_.type({"show"}).status, 0);
}
#endif

}  // namespace
}  // namespace quillpost::board
