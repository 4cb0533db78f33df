// A bare Qt dialog with the client area of Quillex's main window (710 x 476
// pixels), the yardstick of bench/run_idle_bench.sh.
#include <QApplication>
#include <QDialog>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    dialog.setFixedSize(710, 476);
    return dialog.exec();
}
