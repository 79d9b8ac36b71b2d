// emblo-bench-core: what `emblo-lib --version` would cost if the tool linked Qt Core
// alone: an application object and one line printed (figure 14).
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("emblo-lib " EMBLO_VERSION);
    return 0;
}
