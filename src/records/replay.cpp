/*
 * Writes a ride as a token stream, wraps it with its start state into a file, and reads both back.
 * A frame's actions and events come before the kFrames token that closes it, while a time token
 * holds for the frames after it until the next one. The writer counts empty frames and writes them
 * as one run, so whatever depends on their place in the stream must call FlushEmpty first.
 * DecodeReplay reads fields in the order EncodeReplay writes them; the two must change together,
 * with kFormat.
 */
#include "records/replay.h"

#include <zlib.h>

#include <cmath>

#include "platform/physics.h"
#include "records/replay_bytes.h"

#ifndef RS_GAME_COMMIT
#define RS_GAME_COMMIT "unknown"
#endif

namespace rs {

namespace {

constexpr char kMagic[4] = {'R', 'S', 'R', 'P'};
constexpr uint8_t kFormat = 1;
constexpr size_t kMaxText = 4096;         // a key, a value, a name, a typed text
constexpr size_t kMaxStream = 64u << 20;  // unpacked bytes: hours of the busiest riding
constexpr uint64_t kMaxStoreKeys = 100000;

// The letters are stored in kept files, so a changed value is a changed format.
enum Token : uint8_t {
  kDt = 'D',     // a frame time, bit for bit
  kTicks = 'T',  // a frame time of whole 1/1024 s (a live frame time), in one byte
  kAction = 'A',
  kEvent = 'E',
  kFrames = 'F',
  kHash = 'H',
};
constexpr float kTick = 1.0f / 1024.0f;
// Bits of an event's mask. A set bit means the field's bytes follow, except kDown, which is the
// value itself; the bits add up to at most 63, which the reader checks.
enum EventField : uint8_t {
  kName = 1,
  kDown = 2,
  kId = 4,
  kPhase = 8,
  kPosition = 16,
  kValue = 32,
};

bool Finite(float f) {
  return std::isfinite(f);
}

}  // namespace

const std::string& ReplayGameBuild() {
  // Put together once. The commit, the physics engine's build and the compiler's version all take
  // part, so a change in one of them refuses rides kept earlier.
  static const std::string build =
      std::string("rodasolta ") + RS_GAME_COMMIT + " " + Physics::EngineBuild() + " " + __VERSION__;
  return build;
}

// ---- frames ----

void ReplayFrameWriter::FlushEmpty() {
  if (empty_ == 0) return;
  ByteWriter w(bytes_);
  w.U8(kFrames);
  w.Varint(empty_);
  empty_ = 0;
}

void ReplayFrameWriter::BeginFrame(float dt) {
  open_ = true;
  if (haveDt_ && dt == dt_) return;
  // The waiting frames ran with the old time, so they must be in the stream before the new one.
  FlushEmpty();
  ByteWriter w(bytes_);
  const float ticks = dt / kTick;
  // The short form is used when it gives back the same float: 0.015625 s is 16 ticks and takes two
  // bytes, while 1/60 s is about 17.07 ticks and goes out as kDt with its four bytes.
  if (ticks >= 0.0f && ticks <= 255.0f && ticks == std::floor(ticks) &&
      float(int(ticks)) * kTick == dt) {
    w.U8(kTicks);
    w.U8(uint8_t(ticks));
  } else {
    w.U8(kDt);
    w.F32(dt);
  }
  dt_ = dt;
  haveDt_ = true;
}

void ReplayFrameWriter::Action(const ReplayAction& a) {
  // Before the frame's first content, the empty frames ahead of it are written, or they would be
  // read as coming after it.
  if (!content_) FlushEmpty();
  content_ = true;
  ByteWriter w(bytes_);
  w.U8(kAction);
  w.U8(a.kind);
  w.Text(a.name);
  w.Text(a.text);
  w.F32(a.x);
  w.F32(a.y);
}

void ReplayFrameWriter::Event(const InputEvent& e) {
  if (!content_) FlushEmpty();
  content_ = true;
  // Fields at their default are left out. An event that is down with id 3 and nothing else has
  // mask 2 + 4 = 6, then one byte for the id.
  uint8_t mask = 0;
  if (!e.name.empty()) mask |= kName;
  if (e.down) mask |= kDown;
  if (e.id != 0) mask |= kId;
  if (e.phase != TouchPhase::Began) mask |= kPhase;
  if (e.position != Vec2(0.0f)) mask |= kPosition;
  if (e.value != 0.0f) mask |= kValue;
  ByteWriter w(bytes_);
  w.U8(kEvent);
  w.U8(uint8_t(e.kind));
  w.U8(mask);
  if (mask & kName) w.Text(e.name);
  if (mask & kId) w.Signed(e.id);
  if (mask & kPhase) w.U8(uint8_t(e.phase));
  if (mask & kPosition) {
    w.F32(e.position.x);
    w.F32(e.position.y);
  }
  if (mask & kValue) w.F32(e.value);
}

void ReplayFrameWriter::EndFrameContent() {
  seconds_ += dt_;
  if (!content_) {
    ++empty_;
    return;
  }
  content_ = false;
  ByteWriter w(bytes_);
  w.U8(kFrames);
  w.Varint(1);
}

void ReplayFrameWriter::Hash(uint64_t h) {
  // The hash must follow the last frame it covers, not land ahead of waiting empty ones.
  FlushEmpty();
  ByteWriter w(bytes_);
  w.U8(kHash);
  w.U64(h);
}

ReplayFrameWriter::Stream ReplayFrameWriter::Snapshot() const {
  Stream s{bytes_, frames_, seconds_};
  // Closes the copy, not the writer, so the ride can go on being written. An open frame with
  // content has already flushed the empty ones, so one run at most is added here.
  ByteWriter w(s.bytes);
  const uint64_t empty = empty_ + (open_ && !content_ ? 1 : 0);
  if (open_ && content_) {
    w.U8(kFrames);
    w.Varint(1);
  }
  if (empty > 0) {
    w.U8(kFrames);
    w.Varint(empty);
  }
  if (open_) {
    ++s.frames;
    s.seconds += dt_;
  }
  return s;
}

bool ReplayFrameReader::Fail(const std::string& why) {
  // Keeps the first fault, which then stops every later Next. Returns false so that a caller can
  // return it directly.
  if (error_.empty()) error_ = why + " (frame " + std::to_string(frame_ + 1) + ")";
  return false;
}

void ReplayFrameReader::ReadHash() {
  hash_.reset();
  // Looks ahead without moving: a hash sits after the last frame of a run, so inside a run, or
  // before another token, there is none.
  if (emptyLeft_ > 0 || pos_ >= stream_.size() || uint8_t(stream_[pos_]) != kHash) return;
  ByteReader r(stream_.substr(pos_ + 1));
  const uint64_t h = r.U64();
  if (!r.ok()) {
    Fail("a state hash is cut short");
    return;
  }
  pos_ += 1 + r.position();
  hash_ = h;
}

// Collects tokens until a kFrames token ends a frame, and moves pos_ there. After a time of 16
// ticks and a run of 3, the first call reads the bytes and leaves emptyLeft_ at 2; the next two
// give the same time with no actions or events.
bool ReplayFrameReader::Next(float& dt, std::vector<ReplayAction>& actions,
                             std::vector<InputEvent>& events) {
  actions.clear();
  events.clear();
  if (!error_.empty()) return false;
  if (emptyLeft_ > 0) {
    --emptyLeft_;
    dt = dt_;
    ++frame_;
    ReadHash();
    return error_.empty();
  }
  ByteReader r(stream_.substr(pos_));
  bool content = false;
  for (;;) {
    if (r.atEnd()) {
      if (content) return Fail("the last frame is cut short");
      return false;  // the end of the ride
    }
    const uint8_t token = r.U8();
    if (token == kTicks) {
      const uint8_t ticks = r.U8();
      if (!r.ok()) return Fail("a bad frame time");
      dt_ = float(ticks) * kTick;
      haveDt_ = true;
    } else if (token == kDt) {
      const float d = r.F32();
      if (!r.ok() || !Finite(d) || d < 0.0f || d > 3600.0f) return Fail("a bad frame time");
      dt_ = d;
      haveDt_ = true;
    } else if (token == kAction) {
      ReplayAction a;
      const uint8_t kind = r.U8();
      a.name = r.Text(kMaxText);
      a.text = r.Text(kMaxText);
      a.x = r.F32();
      a.y = r.F32();
      if (!r.ok() || kind >= ReplayAction::kCount || !Finite(a.x) || !Finite(a.y))
        return Fail("a bad script action");
      a.kind = ReplayAction::Kind(kind);
      actions.push_back(std::move(a));
      content = true;
    } else if (token == kEvent) {
      const uint8_t kind = r.U8();
      const uint8_t mask = r.U8();
      if (!r.ok() || kind > InputEvent::ReleaseAll || mask >= 64) return Fail("a bad input event");
      InputEvent e{InputEvent::Kind(kind)};
      if (mask & kName) e.name = r.Text(kMaxText);
      e.down = (mask & kDown) != 0;
      if (mask & kId) {
        const int64_t id = r.Signed();
        if (id < INT32_MIN || id > INT32_MAX) return Fail("a bad input event");
        e.id = int(id);
      }
      if (mask & kPhase) {
        const uint8_t phase = r.U8();
        if (phase > uint8_t(TouchPhase::Canceled)) return Fail("a bad touch phase");
        e.phase = TouchPhase(phase);
      }
      if (mask & kPosition) {
        e.position.x = r.F32();
        e.position.y = r.F32();
      }
      if (mask & kValue) e.value = r.F32();
      // Reads after a fault give zero or empty text, so one check here covers the fields above.
      if (!r.ok() || !Finite(e.position.x) || !Finite(e.position.y) || !Finite(e.value))
        return Fail("a bad input event");
      events.push_back(std::move(e));
      content = true;
    } else if (token == kFrames) {
      const uint64_t n = r.Varint();
      if (!r.ok() || n == 0 || n > (uint64_t(1) << 32)) return Fail("a bad run of frames");
      // Actions and events belong to one frame, so they can't be closed by a longer run.
      if (content && n != 1) return Fail("a bad run of frames");
      if (!haveDt_) return Fail("a frame without a frame time");
      pos_ += r.position();
      emptyLeft_ = n - 1;
      dt = dt_;
      ++frame_;
      ReadHash();
      return error_.empty();
    } else {
      return Fail("an unknown token");
    }
  }
}

// ---- the file ----

std::string EncodeReplay(const Replay& replay) {
  std::string body;
  ByteWriter b(body);
  const ReplayStart& s = replay.start;
  b.Text(s.scene);
  b.U64(s.seed);
  b.F64(s.time);
  b.F64(s.fixedTime);
  b.F64(s.realtime);
  b.F64(s.accumulator);
  b.Varint(s.frameCount);
  b.F32(s.deltaTime);
  b.F32(s.unscaledDeltaTime);
  b.F32(s.timeScale);
  b.F32(s.volume);
  // A negative size would turn into a huge unsigned number.
  b.Varint(uint64_t(std::max(0, s.screenWidth)));
  b.Varint(uint64_t(std::max(0, s.screenHeight)));
  b.Varint(s.store.size());
  for (const auto& [key, value] : s.store) {
    b.Text(key);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      b.U8(0);
      b.Signed(*i);
    } else {
      b.U8(1);
      b.Text(std::get<std::string>(value));
    }
  }
  b.Text(replay.stream);

  // compressBound gives the largest size zlib may need; compress2 puts the real size in
  // packedSize, and the rest is cut off. An empty result tells the caller that packing failed.
  uLongf packedSize = compressBound(uLong(body.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::string out(kMagic, sizeof kMagic);
  ByteWriter w(out);
  w.U8(kFormat);
  w.Text(replay.build);
  w.Text(replay.title);
  w.F64(replay.watchFrom);
  w.F64(replay.seconds);
  w.Varint(replay.frames);
  w.Varint(body.size());
  out += packed;
  return out;
}

std::variant<Replay, ReplayRefusal> DecodeReplay(std::string_view bytes, const std::string& build) {
  auto damaged = [](const std::string& why) {
    return ReplayRefusal{ReplayRefusal::Damaged, kReplayDamagedText, why};
  };
  if (bytes.size() < sizeof kMagic || bytes.substr(0, sizeof kMagic) != std::string_view(kMagic, 4))
    return damaged("not a kept ride");
  ByteReader h(bytes.substr(sizeof kMagic));
  const uint8_t format = h.U8();
  Replay replay;
  replay.build = h.Text(kMaxText);
  if (!h.ok()) return damaged("its header is cut short");
  // Compared before the rest of the header is read, as another format may lay it out differently.
  if (format != kFormat || replay.build != build)
    return ReplayRefusal{ReplayRefusal::OtherBuild, kReplayOtherBuildText,
                         "kept by '" + replay.build + "' (format " + std::to_string(format) +
                             "), this is '" + build + "'"};
  replay.title = h.Text(kMaxText);
  replay.watchFrom = h.F64();
  replay.seconds = h.F64();
  const uint64_t frames = h.Varint();
  const uint64_t bodySize = h.Varint();
  if (!h.ok()) return damaged("its header is cut short");
  // bodySize must be bounded before the buffer of that size is made.
  if (!std::isfinite(replay.watchFrom) || !std::isfinite(replay.seconds) || frames > UINT32_MAX ||
      bodySize > kMaxStream)
    return damaged("its header is out of range");
  replay.frames = uint32_t(frames);

  const std::string_view packed = bytes.substr(sizeof kMagic + h.position());
  std::string body(size_t(bodySize), '\0');
  // Goes in as the room in body and comes out as the bytes written; too many make uncompress fail,
  // too few fail the comparison.
  uLongf unpacked = uLongf(bodySize);
  if (uncompress(reinterpret_cast<Bytef*>(body.data()), &unpacked,
                 reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())) != Z_OK ||
      unpacked != bodySize)
    return damaged("its packed part does not unpack");

  ByteReader b(body);
  ReplayStart& s = replay.start;
  s.scene = b.Text(kMaxText);
  s.seed = b.U64();
  s.time = b.F64();
  s.fixedTime = b.F64();
  s.realtime = b.F64();
  s.accumulator = b.F64();
  s.frameCount = b.Varint();
  s.deltaTime = b.F32();
  s.unscaledDeltaTime = b.F32();
  s.timeScale = b.F32();
  s.volume = b.F32();
  const uint64_t width = b.Varint(), height = b.Varint();
  const uint64_t keys = b.Varint();
  if (!b.ok() || keys > kMaxStoreKeys || width > 65536 || height > 65536)
    return damaged("its start is out of range");
  s.screenWidth = int(width);
  s.screenHeight = int(height);
  // A fault ends the loop early and is caught by the check after the stream.
  for (uint64_t i = 0; i < keys && b.ok(); ++i) {
    std::string key = b.Text(kMaxText);
    const uint8_t type = b.U8();
    if (type == 0) {
      const int64_t v = b.Signed();
      if (v < INT32_MIN || v > INT32_MAX) return damaged("a stored number is out of range");
      s.store.emplace_back(std::move(key), int32_t(v));
    } else if (type == 1) {
      s.store.emplace_back(std::move(key), b.Text(kMaxText));
    } else {
      return damaged("a stored value has no type");
    }
  }
  replay.stream = b.Text(kMaxStream);
  for (double d : {s.time, s.fixedTime, s.realtime, s.accumulator})
    if (!std::isfinite(d) || d < 0.0) return damaged("its start time is out of range");
  for (float f : {s.deltaTime, s.unscaledDeltaTime, s.timeScale, s.volume})
    if (!std::isfinite(f) || f < 0.0f) return damaged("its start time is out of range");
  if (!b.ok() || !b.atEnd()) return damaged("its start is cut short");

  // Every frame is read once here, so damage is found before anything is shown.
  ReplayFrameReader reader(replay.stream);
  float dt = 0.0f;
  std::vector<ReplayAction> actions;
  std::vector<InputEvent> events;
  while (reader.Next(dt, actions, events)) {
  }
  if (!reader.error().empty()) return damaged(reader.error());
  // The header's count must match, as the director divides the length by it to find where watching
  // starts.
  if (reader.frame() != replay.frames) return damaged("it holds another number of frames");
  return replay;
}

}  // namespace rs
