// The widget tests need one QApplication for the whole run, made after GoogleTest has read its
// flags, and none at all when the runner only lists the tests (no display may exist then).
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app;
    if (!::testing::GTEST_FLAG(list_tests)) {
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
    }
    return RUN_ALL_TESTS();
}
