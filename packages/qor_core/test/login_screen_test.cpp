#include <qor_core/login_screen.h>

#include <gtest/gtest.h>

namespace {

struct LayoutCase
{
    int windowHeight;
    int keyboardHeight;
    LoginLayout layout;
};

void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << "H " << c.windowHeight << ", K " << c.keyboardHeight;
}

class LoginScreenLayout : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P(LoginScreenLayout, FollowsWindowAndKeyboardHeight)
{
    const LoginLayout got = LoginScreen::layoutFor(GetParam().windowHeight, GetParam().keyboardHeight);
    EXPECT_EQ(got.topGap, GetParam().layout.topGap);
    EXPECT_EQ(got.logoSize, GetParam().layout.logoSize);
    EXPECT_EQ(got.showsButtons, GetParam().layout.showsButtons);
}

INSTANTIATE_TEST_SUITE_P(Heights, LoginScreenLayout,
    ::testing::Values(LayoutCase {1200, 0, {100, 40, true}}, LayoutCase {900, 0, {100, 40, true}},
        LayoutCase {900, 300, {100, 40, false}}, LayoutCase {899, 0, {80, 35, true}},
        LayoutCase {600, 0, {80, 35, true}}, LayoutCase {600, 250, {80, 35, false}},
        LayoutCase {599, 0, {0, 30, true}}, LayoutCase {599, 200, {0, 12, false}},
        LayoutCase {300, 1, {0, 12, false}}));

} // namespace
