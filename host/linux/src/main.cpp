/*
 * Joins the Qt window, the embedding and the Linux process to the shared start-up, whose result
 * becomes the exit code.
 */
#include <host_common/host_start.h>
#include <host_common/platform_plugins.h>
#include <host_linux/linux_host_process.h>
#include <host_linux/qt_window.h>
#include <orvane_engine/qt_embedding.h>

int main(int argc, char **argv)
{
    LinuxHostProcess process(argc, argv);
    QtEmbedding embedding(argc, argv);
    return RunHost<QtWindow>(process, embedding, &RegisterPlatformPlugins);
}
