/*
 * Exercises raising, translating, copying and containing exceptions, together with the system
 * error text and deletion through ZuObject. The TEST_F cases use the Guard fixture, which installs
 * Watch as the system exception watcher, so a report made by ZuGuarded or ZuGuardedVoid ends up in
 * gReports and is compared with the expected list. Framework exceptions must leave that list
 * empty, while foreign ones add one entry each. gReports is shared by these cases, so it is
 * emptied before each of them and read after the threads of the test were joined.
 */
#include "core/ZuException.h"
#include "core/ZuObject.h"
#include "platform/ZuPlatformError.h"
#include "ZuStringTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <mutex>
#include <pthread.h>
#include <unistd.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZuTest::Units;

// Watch takes this lock because guards on several threads may report at once. The fixture and the
// test bodies read and clear the list without it, at moments when no other thread of the test is
// running.
std::mutex gReportsLock;
std::vector<std::u16string> gReports;

void Watch(const ZuString& text) {
    std::lock_guard<std::mutex> hold(gReportsLock);
    gReports.push_back(Units(text));
}

// Sees what reaches ZuReportSystemException during one test.
class Guard : public ::testing::Test {
protected:
    // Clearing comes first, so that reports of an earlier test cannot be counted in this one.
    void SetUp() override {
        gReports.clear();
        ZuSetSystemExceptionWatcher(&Watch);
    }
    void TearDown() override { ZuSetSystemExceptionWatcher(nullptr); }
};

} // namespace

TEST(Exception, RaiseFormatsTranslatesAndCarriesTheCode) {
    try {
        // ZuRaise fills the placeholders before throwing, so the handler sees finished text. The
        // code travels separately: OpenError is 257, one above StreamError (256).
        ZuRaise(ZuException::OpenError, "File \"{0}\" could not be open. Make sure it exists.", "a.txt");
        // Reached only if the raise returned, which would otherwise let the test pass without
        // checking anything.
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_EQ(Units(e.Message()), u"File \"a.txt\" could not be open. Make sure it exists.");
        EXPECT_EQ(e.Code(), 257);
        EXPECT_EQ(e.Title().Length(), 0);
    }
    try {
        ZuRaise(ZuException::NetworkError, "Could not connect to a TCP server (host {0}, port {1}, code {2}).",
                ZuString("example"), 8080u, -3);
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_EQ(Units(e.Message()), u"Could not connect to a TCP server (host example, port 8080, code -3).");
        EXPECT_EQ(e.Code(), 512);
    }
    try {
        // The fixed form takes its text without arguments. Failure has the code 0, the same number
        // other tests pass directly.
        ZuRaiseFixed(ZuException::Failure, "Index out of range.");
        FAIL();
    } catch (const ZuException& e) {
        EXPECT_EQ(Units(e.Message()), u"Index out of range.");
        EXPECT_EQ(e.Code(), 0);
        EXPECT_EQ(e.Title().Length(), 0);
    }
    // The numbers themselves are pinned here, so inserting or reordering enumerators makes this
    // fail. Stream errors start at 256, network errors at 512 and graphics errors at 768.
    EXPECT_EQ(ZuException::NotImplemented, 1);
    EXPECT_EQ(ZuException::InvalidArgument, 2);
    EXPECT_EQ(ZuException::StreamError, 256);
    EXPECT_EQ(ZuException::StreamNotOpen, 258);
    EXPECT_EQ(ZuException::HttpError, 513);
    EXPECT_EQ(ZuException::GraphicsError, 768);
}

TEST(Exception, CopiesShareTheirStrings) {
    ZuString message = ZuString::CopyOf("shared message");
    // The exception adds one reference to the caller's string instead of duplicating the
    // characters, so the count is 2 from here on.
    ZuException a(ZuString(), message, 2);
    EXPECT_EQ(a.Message().RawText(), message.RawText());
    {
        ZuException b(a);
        EXPECT_EQ(b.Message().RawText(), message.RawText());
        EXPECT_EQ(b.Code(), 2);
        // Held by message, a and b. When b leaves the block the count must fall back to 2.
        EXPECT_EQ(message.References(), 3);
    }
    EXPECT_EQ(message.References(), 2);
}

TEST(Exception, TranslateReturnsTheTextItself) {
    ZuString text = ZuString::CopyOf("Invalid seek origin.");
    ZuString t = ZuTranslate(text, ZuString("context"));
    // The same storage comes back, context or not, so translating costs one more reference and no
    // new text.
    EXPECT_EQ(t.RawText(), text.RawText());
    EXPECT_EQ(text.References(), 2);
    ZuString lit("literal");
    EXPECT_EQ(ZuTranslate(lit).RawText(), lit.RawText());
}

TEST(Exception, SystemErrorText) {
    struct Case {
        int code;
        const char16_t* text;
    } cases[] = {
        {0, u"No error description available."},
        {99999, u"No error description available."},
        {-4, u"No error description available."},
        {ENOENT, u"No such file or directory"},
        {EACCES, u"Permission denied"},
    };
    for (const Case& c : cases) {
        // The code is set directly before the text is read, since other calls in between could
        // change the last error. Zero, unknown and negative codes share one fallback text.
        ZuPlatform::SetLastErrorCode(c.code);
        EXPECT_EQ(Units(ZuSystemErrorText()), c.text) << c.code;
    }
    // The text does not follow the host's locale.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // Runs only where this locale is installed; otherwise setlocale returns null and the block
        // is skipped.
        ZuPlatform::SetLastErrorCode(ENOENT);
        EXPECT_EQ(Units(ZuSystemErrorText()), u"No such file or directory");
        // The locale belongs to the whole process, so it is put back for the tests that follow.
        std::setlocale(LC_ALL, "C");
    }
}

TEST(Exception, ObjectsDeleteThroughTheBase) {
    // Static, because a member of a local struct cannot use an automatic variable of the enclosing
    // function.
    static int destroyed = 0;
    struct Derived : ZuObject {
        ~Derived() override { ++destroyed; }
    };
    ZuObject* o = new Derived;
    // The static type is ZuObject, so the counter moves only through a virtual destructor in the
    // base.
    delete o;
    EXPECT_EQ(destroyed, 1);
}

TEST_F(Guard, FrameworkExceptionsAreDroppedSilently) {
    // The lambda names its return type because its body has no return statement and would
    // otherwise be deduced as void. The guard swallows the exception and hands back the fallback,
    // -1.
    int r = ZuGuarded("ZuAudioPlugin::GetParameter", -1, [&]() -> int { ZuRaiseFixed(0, "Index out of range."); });
    EXPECT_EQ(r, -1);
    bool ran = false;
    ZuGuardedVoid("ZuAudioPlugin::Store", [&] {
        ran = true;
        ZuRaise(ZuException::StreamError, "Error reading from file \"{0}\".", "x");
    });
    // Proves the body was entered, so the empty report list is not the result of a skipped call.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(gReports.empty());
}

TEST_F(Guard, OtherExceptionsAreReportedWithThePlace) {
    bool r = ZuGuarded("ZuAudioPluginVSTAdapter::setParameter", false, []() -> bool { throw std::runtime_error("boom"); });
    EXPECT_FALSE(r);
    // A thrown int has no common base with the standard exceptions, so the guard must catch by
    // more than std::exception.
    ZuGuardedVoid("Destroying invalidator thread", [] { throw 42; });
    ZuString empty = ZuGuarded("ZuAudioPlugin::GetName", ZuString(), []() -> ZuString { throw std::bad_alloc(); });
    EXPECT_EQ(empty.Length(), 0);
    // A report is the fixed prefix followed by the place given to the guard. The exception's own
    // text, such as "boom", does not appear.
    EXPECT_EQ(gReports, (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZuAudioPluginVSTAdapter::setParameter",
                                                     u"SYSTEM EXCEPTION! Destroying invalidator thread",
                                                     u"SYSTEM EXCEPTION! ZuAudioPlugin::GetName"}));
}

TEST_F(Guard, SuccessfulBodiesReturnTheirResult) {
    // The result differs from the fallback 0, so a guard that mixed the two up would show.
    EXPECT_EQ(ZuGuarded("ZuAudioPlugin::GetParameterCount", 0, [] { return 7; }), 7);
    ZuString name = ZuGuarded("ZuAudioPlugin::GetName", ZuString(), [] { return ZuString("Brisca"); });
    EXPECT_EQ(Units(name), u"Brisca");
    EXPECT_TRUE(gReports.empty());
}

TEST_F(Guard, ThreadBodies) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i] {
            ZuGuardedVoid("ZuThread::Run", [i] {
                // Threads 1 and 3 throw a foreign exception and are reported; threads 0 and 2
                // raise a framework one and are dropped. The two reports are identical, so the
                // order in which the threads run does not matter.
                if (i % 2) throw std::logic_error("odd");
                ZuRaiseFixed(0, "Could not acquire mutex.");
            });
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(gReports, (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZuThread::Run", u"SYSTEM EXCEPTION! ZuThread::Run"}));
}

// A thread ended by cancellation unwinds through the guard instead of being stopped by it.
TEST_F(Guard, CancelledThreadUnwindsThroughTheGuard) {
    // Static storage lets the lambdas below use the flags without capturing them. A capture would
    // stop body from converting to the function pointer that pthread_create needs.
    static std::atomic<bool> started{false};
    static std::atomic<bool> unwound{false};
    started = false;
    unwound = false;
    pthread_t thread;
    auto body = [](void*) -> void* {
        ZuGuardedVoid("ZuThread::Run", [] {
            struct Flag {
                // Runs only if the stack is really unwound, which makes the destructor the witness
                // for it.
                ~Flag() { unwound = true; }
            } flag;
            started = true;
            for (;;) {
                // Cancellation is deferred by default and takes effect at such a point, here
                // inside the guarded body.
                pthread_testcancel();
                usleep(1000);
            }
        });
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, nullptr, body, nullptr), 0);
    while (!started) usleep(1000);
    // Sent only after the body has set started, so the cancellation arrives while the guard is on
    // the stack.
    pthread_cancel(thread);
    void* result = nullptr;
    pthread_join(thread, &result);
    // Had the guard swallowed the unwinding and returned, the thread would have ended with
    // nullptr. The C library may even abort the process when a catch-all does not rethrow it.
    EXPECT_EQ(result, PTHREAD_CANCELED);
    EXPECT_TRUE(unwound);
    EXPECT_TRUE(gReports.empty());
}
