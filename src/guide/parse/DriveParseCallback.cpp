// The reply record's progress hook that runs the drive route parser.
#include "engine/net/ChunkStruct.h"
#include "guide/parse/DriveParse.h"

namespace {

int parseDriveReply(const char* data, int length, void* argument) {
    // A negative length would become a huge size_t, so it aborts the transfer instead.
    if (length < 0) return 0;
    return static_cast<DriveParse*>(argument)->ParseRequestData_size_data(
        reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length));
}

}  // namespace

std::unique_ptr<ChunkCallback> DriveParse::setParseDriveCallBack(ChunkStruct& reply) {
    auto holder = std::make_unique<ChunkCallback>();
    holder->function = parseDriveReply;
    // parseDriveReply casts this pointer back to DriveParse, so the parser must outlive the
    // transfer.
    holder->argument = this;
    reply.callback = holder.get();
    return holder;
}
