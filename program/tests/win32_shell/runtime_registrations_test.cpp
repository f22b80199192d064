// The order in which start-up tries the registered runtimes: the channels
// in the loader's order, the newest first within a channel, each folder
// once.
#include <cwchar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/win32/runtime_registrations.h"

namespace vsi::win32 {
namespace {

// A folder that registration_of refuses fails the test without stopping it. A default registration
// is then returned, so the table below can still be built.
RuntimeRegistration registered(const wchar_t* folder, int channel, bool per_machine) {
  auto registration = registration_of(folder, channel, per_machine);
  EXPECT_TRUE(registration) << "not a runtime folder";
  return registration ? *registration : RuntimeRegistration{};
}

// Reduces registrations to their folders, so the resulting order can be compared as plain strings.
std::vector<std::wstring> folders(const std::vector<RuntimeRegistration>& registrations) {
  std::vector<std::wstring> out;
  for (const auto& registration : registrations) out.push_back(registration.folder);
  return out;
}

// Trailing separators are dropped from the stored folder. Forward slashes, a doubled trailing
// slash and a bare version are all accepted. A folder is refused when it is empty or only a
// separator, when its last part is not a version, or when its last part has only three numbers.
TEST(RuntimeRegistrations, AFolderIsARuntimeWhenItsLastPartIsAVersion) {
  const auto runtime = registration_of(L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91\\", 0,
                                       true);
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->folder, L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91");
  EXPECT_EQ(runtime->version, (RuntimeVersion{{120, 0, 2210, 91}}));
  EXPECT_TRUE(registration_of(L"C:/EdgeWebView/Application/121.0.2277.4//", 1, false));
  EXPECT_TRUE(registration_of(L"121.0.2277.4", 1, false));
  for (const wchar_t* not_a_runtime : {L"", L"\\", L"C:\\EdgeWebView\\Application", L"C:\\Application\\120.0.2210"}) {
    // The failure message copies each wide character into a narrow one, which is exact for these
    // ASCII cases.
    EXPECT_FALSE(registration_of(not_a_runtime, 0, false)) << std::string(not_a_runtime, not_a_runtime + wcslen(not_a_runtime));
  }
}

// Channel outranks version: canary's 130 comes last. Within a channel, newer comes first, as with
// beta-user's 126 before beta's 125. The two 120 folders are expected machine first, then user.
TEST(RuntimeRegistrations, ChannelsInOrderNewestFirstEachFolderOnce) {
  const std::vector<RuntimeRegistration> registrations = {
      registered(L"C:\\canary\\130.0.0.1", 3, false),
      registered(L"C:\\user\\119.0.0.1", 0, false),
      registered(L"C:\\beta\\125.0.0.1", 1, true),
      registered(L"C:\\machine\\120.0.0.1", 0, true),
      // The same folder in the machine's other registry view, in other case.
      registered(L"c:\\MACHINE\\120.0.0.1\\", 0, true),
      registered(L"C:\\user\\120.0.0.1", 0, false),
      registered(L"C:\\dev\\124.0.0.1", 2, false),
      registered(L"C:\\beta-user\\126.0.0.1", 1, false),
  };
  // The second machine entry differs only in case and a trailing backslash, and it is expected to
  // be dropped. The folder kept is spelled as in the first entry.
  EXPECT_EQ(folders(runtime_search_order(registrations)),
            (std::vector<std::wstring>{L"C:\\machine\\120.0.0.1", L"C:\\user\\120.0.0.1", L"C:\\user\\119.0.0.1",
                                       L"C:\\beta-user\\126.0.0.1", L"C:\\beta\\125.0.0.1", L"C:\\dev\\124.0.0.1",
                                       L"C:\\canary\\130.0.0.1"}));
  // An empty list of registrations gives an empty order.
  EXPECT_TRUE(runtime_search_order({}).empty());
}

}  // namespace
}  // namespace vsi::win32
