#include "bridge/reply.h"

#include <utility>

namespace tc {

struct Reply::State {
  Sink sink;
  bool answered = false;

  void send(bool success, std::string json) {
    if (answered) return;
    answered = true;
    // Take the sink out first: it may drop the last copy of this reply.
    Sink s = std::move(sink);
    if (s) s(success, std::move(json));
  }
  ~State() {
    if (!answered) send(false, to_compact_json(nlohmann::json(std::string(kDroppedText))));
  }
};

Reply::Reply(Sink sink) : state_(std::make_shared<State>()) { state_->sink = std::move(sink); }

void Reply::resolve(std::string json_body) const { state_->send(true, std::move(json_body)); }

void Reply::reject(const nlohmann::json& error) const {
  state_->send(false, to_compact_json(error));
}

void Reply::send(bool success, std::string json) const { state_->send(success, std::move(json)); }

}  // namespace tc
