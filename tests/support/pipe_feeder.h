// pipe_feeder.h — a named pipe fed by a thread: given bytes, then zeros up to a total, for as long as
// a reader takes them. What it delivered tells whether the reader stopped early.
#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <cstdint>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

class PipeFeeder {
public:
    // Creates the pipe at path; the thread waits there for a reader.
    PipeFeeder(const QString& path, QByteArray head, int64_t total) : path_(QFile::encodeName(path)) {
        oldHandler_ = std::signal(SIGPIPE, SIG_IGN);  // a reader that stops gives the writer EPIPE
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (!made_) return;
        thread_ = std::thread([this, head = std::move(head), total] {
            const int fd = ::open(path_.constData(), O_WRONLY);
            if (fd < 0) return;
            QByteArray piece = head;
            while (delivered_ < total) {
                if (piece.isEmpty()) piece = QByteArray(64 * 1024, '\0');
                const ssize_t n = ::write(fd, piece.constData(), piece.size());
                if (n <= 0) break;
                delivered_ += n;
                piece = piece.mid(n);
            }
            ::close(fd);
        });
    }
    ~PipeFeeder() {
        Finish();
        std::signal(SIGPIPE, oldHandler_);
    }
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

    bool Made() const { return made_; }
    // Waits for the writer and gives the bytes the reader took (up to the pipe's buffer more).
    int64_t Finish() {
        if (thread_.joinable()) thread_.join();
        return delivered_;
    }

private:
    QByteArray path_;
    bool made_ = false;
    int64_t delivered_ = 0;
    std::thread thread_;
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace qx
#endif
