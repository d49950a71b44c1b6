#include "platform/system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "platform/gallery.h"
#include "platform/rendering/image.h"
#include "platform/review.h"
#include "platform/time.h"
#include "support/temp_dir_test.h"

namespace rs {
namespace {

TEST(CheckUrl, OpensOnlyPlainWebAddresses) {
  struct Case {
    const char* url;
    UrlCheck expected;
  } cases[] = {
      {"https://www.example.com/", UrlCheck::Ok},
      {"http://example.com", UrlCheck::Ok},
      {"HTTPS://Example.COM/path?q=1&r=%20#top", UrlCheck::Ok},
      {"https://example.com:8443/a", UrlCheck::Ok},
      {"https://[2001:db8::1]/", UrlCheck::Ok},
      {"https://localhost", UrlCheck::Ok},
      {"file:///etc/passwd", UrlCheck::NotHttp},
      {"javascript:alert(1)", UrlCheck::NotHttp},
      {"ftp://example.com/", UrlCheck::NotHttp},
      {"-https://example.com", UrlCheck::NotHttp},
      {"", UrlCheck::NotHttp},
      {"https://", UrlCheck::NoHost},
      {"https:///path", UrlCheck::NoHost},
      {"https://.example.com", UrlCheck::NoHost},
      {"https://example.com:/", UrlCheck::NoHost},
      {"https://example.com:99999/", UrlCheck::NoHost},
      {"https://exa_mple.com/", UrlCheck::NoHost},
      {"https://example.com/a b", UrlCheck::BadCharacter},
      {"https://example.com/\n", UrlCheck::BadCharacter},
      {"https://example.com/$(reboot)`id`", UrlCheck::BadCharacter},
      {"https://example.com\\@evil.com/", UrlCheck::BadCharacter},
      {"https://example.com/caf\xc3\xa9", UrlCheck::BadCharacter},
      {"https://good.com@evil.com/", UrlCheck::HasUserInfo},
      {"https://user:pass@example.com/", UrlCheck::HasUserInfo},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckUrl(c.url), c.expected) << c.url;
  EXPECT_EQ(CheckUrl("https://example.com/" + std::string(kMaxUrlLength, 'a')), UrlCheck::TooLong);
}

TEST(SystemServices, RecordsAcceptedAddressesAndRefusesTheRestWithAWarning) {
  SystemServices::Reset();
  SystemServices::SetLaunchBrowser(true);  // RS_NO_BROWSER=1 in the test environment wins
  ASSERT_FALSE(SystemServices::launchBrowser());
  Log::Clear();
  Log::SetEcho(false);
  EXPECT_TRUE(SystemServices::OpenURL("https://example.com/bike"));
  EXPECT_FALSE(SystemServices::OpenURL("file:///etc/passwd\nforged line"));
  Log::SetEcho(true);
  EXPECT_EQ(SystemServices::openedUrls(), std::vector<std::string>{"https://example.com/bike"});
  ASSERT_EQ(Log::Lines().size(), 2u);
  EXPECT_EQ(Log::Lines()[1].level, LogLevel::Warning);
  EXPECT_EQ(Log::Lines()[1].text.find('\n'), std::string::npos);  // no forged log lines

  EXPECT_TRUE(SystemServices::HasUserAuthorizedPermission(SystemServices::kReadExternalStorage));
  SystemServices::RequestUserPermission(SystemServices::kReadExternalStorage);
  EXPECT_EQ(SystemServices::requestedPermissions().size(), 1u);
  SystemServices::Reset();
}

// With the browser on, the address reaches xdg-open as its one argument, exactly as given:
// no shell reads it. A stand-in xdg-open on the PATH writes down what it was handed.
class LaunchTest : public testing_support::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const auto script = dir_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    const char* off = std::getenv("RS_NO_BROWSER");
    oldNoBrowser_ = off ? off : "";
    setenv("PATH", dir_.c_str(), 1);
    unsetenv("RS_NO_BROWSER");
    SystemServices::Reset();
    SystemServices::SetLaunchBrowser(true);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    if (!oldNoBrowser_.empty()) setenv("RS_NO_BROWSER", oldNoBrowser_.c_str(), 1);
    SystemServices::Reset();
    TempDirTest::TearDown();
  }
  std::string oldPath_, oldNoBrowser_;
};

TEST_F(LaunchTest, TheAddressIsOneArgumentThatNoShellReads) {
  const std::string url = "https://example.com/a;b$(touch%20x)&c='d'";
  ASSERT_EQ(CheckUrl(url), UrlCheck::Ok);
  ASSERT_TRUE(SystemServices::launchBrowser());
  EXPECT_TRUE(SystemServices::OpenURL(url));
  const auto args = dir_ / "xdg-open.args";
  for (int i = 0; i < 200 && !std::filesystem::exists(args); ++i) usleep(10000);
  usleep(20000);  // the stand-in's write completes
  std::ifstream in(args);
  std::string count, first;
  std::getline(in, count);
  std::getline(in, first);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(first, url);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x"));
}

// The review stand-in answers on the frame after each request, with the run's failure.
TEST(ReviewManager, CompletesNextFrameWithSuccessOrTheSetError) {
  struct Case {
    ReviewFailure failure;
    ReviewErrorCode request, launch;
    int prompts;
  } cases[] = {
      {ReviewFailure::None, ReviewErrorCode::NoError, ReviewErrorCode::NoError, 1},
      {ReviewFailure::Request, ReviewErrorCode::StoreNotFound, ReviewErrorCode::InvalidRequest, 0},
      {ReviewFailure::Launch, ReviewErrorCode::NoError, ReviewErrorCode::InternalError, 0},
  };
  for (const Case& c : cases) {
    Time::Reset();
    ReviewManager::Reset();
    ReviewManager::SetFailure(c.failure);
    ReviewManager manager;
    auto request = manager.RequestReviewFlow();
    EXPECT_FALSE(request->isDone());
    ++Time::frameCount;
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), c.request);
    auto launch = manager.LaunchReviewFlow(request->result());
    EXPECT_FALSE(launch->isDone());
    ++Time::frameCount;
    EXPECT_TRUE(launch->isDone());
    EXPECT_EQ(launch->error(), c.launch);
    EXPECT_EQ(ReviewManager::launches(), c.prompts);
  }
  EXPECT_STREQ(ReviewErrorCodeName(ReviewErrorCode::StoreNotFound), "StoreNotFound");
  ReviewManager::Reset();
  Time::Reset();
}

class GalleryTest : public testing_support::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    NativeGallery::Reset();
    NativeGallery::SetPicturesDir((dir_ / "Pictures").string());
  }
  void TearDown() override {
    NativeGallery::Reset();
    TempDirTest::TearDown();
  }
  static RgbImage Pixel(uint8_t red) {
    RgbImage img;
    img.width = img.height = 1;
    img.rgb = {red, 0, 0};
    return img;
  }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(GalleryTest, ASecondFileOfTheSameNameKeepsBoth) {
  const std::string name = "Screenshot_2026-12-25_09-00-00.png";
  const GallerySave first = NativeGallery::SaveImageToGallery(Pixel(10), "VOLP", name);
  const GallerySave second = NativeGallery::SaveImageToGallery(Pixel(200), "VOLP", name);
  const GallerySave third = NativeGallery::SaveImageToGallery(Pixel(90), "VOLP", name);
  ASSERT_TRUE(first.ok() && second.ok() && third.ok()) << second.error;
  const auto album = dir_ / "Pictures" / "VOLP";
  EXPECT_EQ(first.path, (album / name).string());
  EXPECT_EQ(second.path, (album / "Screenshot_2026-12-25_09-00-00_1.png").string());
  EXPECT_EQ(third.path, (album / "Screenshot_2026-12-25_09-00-00_2.png").string());
  const std::string a = Read(first.path), b = Read(second.path);
  EXPECT_EQ(a.substr(1, 3), "PNG");
  EXPECT_NE(a, b);  // the first picture was not replaced
  EXPECT_EQ(NativeGallery::saved().size(), 3u);
}

// Without --pictures-dir or $XDG_PICTURES_DIR, the desktop's own pictures folder.
TEST_F(GalleryTest, TheDesktopsPicturesFolderIsTheDefault) {
  const char* keys[] = {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(keys[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
  }
  const std::string home = dir_.string();
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  NativeGallery::SetPicturesDir("");
  struct Case {
    const char* line;  // of ~/.config/user-dirs.dirs; null for no file
    std::string expected;
  } cases[] = {
      {nullptr, home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Imagens\"", home + "/Imagens"},
      {"XDG_PICTURES_DIR=\"/srv/fotos\"", "/srv/fotos"},
      {"XDG_PICTURES_DIR=\"$HOME/\"", home + "/Pictures"},  // the home: no such folder
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_ / ".config");
    if (c.line) {
      std::filesystem::create_directories(dir_ / ".config");
      std::ofstream(dir_ / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                         << c.line << "\n";
    }
    EXPECT_EQ(NativeGallery::picturesDir(), c.expected) << (c.line ? c.line : "no file");
  }
  setenv("XDG_PICTURES_DIR", "/elsewhere", 1);
  EXPECT_EQ(NativeGallery::picturesDir(), "/elsewhere");
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(keys[i], saved[i].c_str(), 1);
    else
      unsetenv(keys[i]);
  }
}

TEST_F(GalleryTest, RefusesNamesThatLeaveTheAlbumAndEmptyImages) {
  Log::Clear();
  for (const auto& [album, file] : std::vector<std::pair<std::string, std::string>>{
           {"VOLP", "../escape.png"}, {"..", "x.png"}, {"", "x.png"}, {"VOLP", ""}})
    EXPECT_FALSE(NativeGallery::SaveImageToGallery(Pixel(1), album, file).ok()) << album << file;
  EXPECT_FALSE(NativeGallery::SaveImageToGallery(RgbImage{}, "VOLP", "x.png").ok());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Pictures" / "escape.png"));
  EXPECT_TRUE(NativeGallery::saved().empty());
  EXPECT_EQ(Log::Lines().back().level, LogLevel::Error);
}

}  // namespace
}  // namespace rs
