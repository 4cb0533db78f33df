// Local stream sockets: a request and its answer cross, the socket file is
// this user's only, and what stands at the path is replaced only when it is
// a socket left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/LocalSocket.h"
#include "support/TempDir.h"

namespace {

std::string SocketIn(const qxtest::TempDir& dir)
{
    return dir.Path() + "/q.sock";
}

}  // namespace

TEST(LocalSocket, RequestAndAnswerCross)
{
    qxtest::TempDir dir;
    LocalListener listener;
    ASSERT_TRUE(listener.Listen(SocketIn(dir)));
    struct stat info;
    ASSERT_EQ(::stat(SocketIn(dir).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(listener.Accept().IsOpen());  // nobody waits yet

    std::thread server([&] {
        LocalSocket caller;
        while (!caller.IsOpen())
            caller = listener.Accept();
        std::string request;
        ASSERT_TRUE(caller.ReadLine(&request, 64, 30000));
        EXPECT_EQ(request, "activate\n");
        EXPECT_TRUE(caller.WriteAll("ok\n", 30000));
    });
    LocalSocket client;
    ASSERT_TRUE(client.Connect(SocketIn(dir), 30000));
    ASSERT_TRUE(client.WriteAll("activate\n", 30000));
    std::string answer;
    EXPECT_TRUE(client.ReadLine(&answer, 3, 30000));
    EXPECT_EQ(answer, "ok\n");
    server.join();

    listener.Close();
    EXPECT_NE(::access(SocketIn(dir).c_str(), F_OK), 0);
    EXPECT_FALSE(client.Connect(SocketIn(dir), 200));
}

TEST(LocalSocket, ReadLineEndsWithoutALine)
{
    qxtest::TempDir dir;
    LocalListener listener;
    ASSERT_TRUE(listener.Listen(SocketIn(dir)));
    LocalSocket client;
    ASSERT_TRUE(client.Connect(SocketIn(dir), 30000));
    LocalSocket caller;
    while (!caller.IsOpen())
        caller = listener.Accept();

    std::string got;
    EXPECT_FALSE(caller.ReadLine(&got, 64, 50));  // time runs out
    ASSERT_TRUE(client.WriteAll(std::string(100, 'x'), 30000));
    EXPECT_FALSE(caller.ReadLine(&got, 64, 30000));  // too long for a line
    got.clear();
    ASSERT_TRUE(client.WriteAll("half", 30000));
    client.Close();
    EXPECT_FALSE(caller.ReadLine(&got, 64, 30000));  // closed before the end
    EXPECT_EQ(got, "half");
}

TEST(LocalSocket, ListenReplacesOnlyASocketLeftBehind)
{
    qxtest::TempDir dir;
    // A socket file without a listener, as a killed program leaves it.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = SocketIn(dir);
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    LocalListener listener;
    EXPECT_TRUE(listener.Listen(SocketIn(dir)));
    LocalSocket client;
    EXPECT_TRUE(client.Connect(SocketIn(dir), 30000));
    listener.Close();

    const std::string file = dir.Path() + "/plain";
    std::ofstream(file) << "keep";
    EXPECT_FALSE(listener.Listen(file));
    std::ifstream in(file);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");

    EXPECT_FALSE(listener.Listen(dir.Path() + "/" + std::string(200, 'n')));  // path too long
}
