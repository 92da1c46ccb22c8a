#pragma once
// Hands the frames the workers finish to the player windows in batches, once
// per display refresh at most: the first frame finished after a quiet spell
// asks the user-interface thread for a delivery, and while frames keep coming
// a refresh timer collects them. However many thumbnails play, the
// user-interface thread wakes about sixty times a second for them, not once
// per frame, and their windows are repainted together.

#include <QObject>
#include <QTimer>

#include <memory>

namespace viewer {

struct PlayerSlot;

class FrameDelivery : public QObject {
    Q_OBJECT
public:
    /// The delivery of the program; made on first use, which must be on the
    /// user-interface thread (the first player window makes it).
    static FrameDelivery& instance();
    ~FrameDelivery() override;

    /// A worker finished a frame of `slot` (any thread, no lock of the slot held):
    /// its owner's `frameReady` is called on the user-interface thread with the
    /// next delivery.
    static void frameFinished(const std::shared_ptr<PlayerSlot>& slot);
    /// Deliveries made so far.
    static unsigned long deliveries();

private:
    FrameDelivery();
    void deliver();

    QTimer refresh_;
};

}  // namespace viewer
