#pragma once
// Action records of a SWF movie: one class per action of the action set
// (codes 0x04 to 0x9F), raw bytes (code 254) and offset markers (code 255),
// which never reach a file as such; the ordered action list; the DoAction tag
// (code 12); a factory by code and the reader that turns action bytes back
// into a list.
//
// Branches (Jump, If, With, DefineFunction, DefineFunction2, Try) either hold
// their offsets as numbers (StaticOffset) or point to offset markers placed in
// the same list; the markers resolve the offsets while the list is written, so
// a list can be built in code without counting bytes:
//     TSWFActionList list;
//     auto jump = list.Add<TSWFActionJump>();
//     list.Add<TSWFActionStop>();
//     list.AddMarker(jump->GetBranchMarker());   // jumps over the Stop
// Whether a marker lies before or after its branch is taken from their places in
// the list each time it is written. Reading puts markers back where the offsets
// point (inactive, the branches keep their numbers), so a list read from a file
// is written back byte for byte.
//
// Strings in action bodies are Windows-1252 bytes, written without conversion
// except the URL of GetUrl (UTF-8).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "flash/SWFObject.h"

class TSWFAction {
public:
    explicit TSWFAction(uint8_t code) : ActionCode(code) {}
    virtual ~TSWFAction() = default;

    uint8_t ActionCode;
    uint16_t Length = 0; // body length as last written or read

    // Copies the state of a source of the same class.
    virtual void Assign(const TSWFAction& source) { Length = source.Length; }
    virtual uint8_t MinVersion() const { return 3; }
    // Reads the body; the engine holds exactly the Length bytes of the body. Here
    // the body is skipped.
    virtual void ReadFromStream(TBitsEngine& engine);
    virtual void WriteActionBody(TBitsEngine& engine) {}
    // The whole record: code, and from 0x80 on the length word and the body.
    virtual void WriteToStream(TBitsEngine& engine);
};

// An action without a body of its own (below 0x80 one byte, from 0x80 on the
// code and a zero length word).
template <uint8_t Code, uint8_t Version>
class TSWFSimpleAction : public TSWFAction {
public:
    TSWFSimpleAction() : TSWFAction(Code) {}
    uint8_t MinVersion() const override { return Version; }
};

using TSWFActionNextFrame = TSWFSimpleAction<0x04, 3>;
using TSWFActionPreviousFrame = TSWFSimpleAction<0x05, 3>;
using TSWFActionPlay = TSWFSimpleAction<0x06, 3>;
using TSWFActionStop = TSWFSimpleAction<0x07, 3>;
using TSWFActionToggleQuality = TSWFSimpleAction<0x08, 3>;
using TSWFActionStopSounds = TSWFSimpleAction<0x09, 3>;
using TSWFActionAdd = TSWFSimpleAction<0x0A, 4>;
using TSWFActionSubtract = TSWFSimpleAction<0x0B, 4>;
using TSWFActionMultiply = TSWFSimpleAction<0x0C, 4>;
using TSWFActionDivide = TSWFSimpleAction<0x0D, 4>;
using TSWFActionEquals = TSWFSimpleAction<0x0E, 4>;
using TSWFActionLess = TSWFSimpleAction<0x0F, 4>;
using TSWFActionAnd = TSWFSimpleAction<0x10, 4>;
using TSWFActionOr = TSWFSimpleAction<0x11, 4>;
using TSWFActionNot = TSWFSimpleAction<0x12, 4>;
using TSWFActionStringEquals = TSWFSimpleAction<0x13, 4>;
using TSWFActionStringLength = TSWFSimpleAction<0x14, 4>;
using TSWFActionStringExtract = TSWFSimpleAction<0x15, 4>;
using TSWFActionPop = TSWFSimpleAction<0x17, 4>;
using TSWFActionToInteger = TSWFSimpleAction<0x18, 4>;
using TSWFActionGetVariable = TSWFSimpleAction<0x1C, 4>;
using TSWFActionSetVariable = TSWFSimpleAction<0x1D, 4>;
using TSWFActionSetTarget2 = TSWFSimpleAction<0x20, 4>;
using TSWFActionStringAdd = TSWFSimpleAction<0x21, 4>;
using TSWFActionGetProperty = TSWFSimpleAction<0x22, 4>;
using TSWFActionSetProperty = TSWFSimpleAction<0x23, 4>;
using TSWFActionCloneSprite = TSWFSimpleAction<0x24, 4>;
using TSWFActionRemoveSprite = TSWFSimpleAction<0x25, 4>;
using TSWFActionTrace = TSWFSimpleAction<0x26, 4>;
using TSWFActionStartDrag = TSWFSimpleAction<0x27, 4>;
using TSWFActionEndDrag = TSWFSimpleAction<0x28, 4>;
using TSWFActionStringLess = TSWFSimpleAction<0x29, 4>;
using TSWFActionFSCommand2 = TSWFSimpleAction<0x2D, 4>;
using TSWFActionRandomNumber = TSWFSimpleAction<0x30, 4>;
using TSWFActionMBStringLength = TSWFSimpleAction<0x31, 4>;
using TSWFActionCharToAscii = TSWFSimpleAction<0x32, 4>;
using TSWFActionAsciiToChar = TSWFSimpleAction<0x33, 4>;
using TSWFActionGetTime = TSWFSimpleAction<0x34, 4>;
using TSWFActionMBStringExtract = TSWFSimpleAction<0x35, 4>;
using TSWFActionMBCharToAscii = TSWFSimpleAction<0x36, 4>;
using TSWFActionMBAsciiToChar = TSWFSimpleAction<0x37, 4>;
using TSWFActionWaitForFrame2 = TSWFSimpleAction<0x8D, 4>; // the skip count is not modelled
using TSWFActionCall = TSWFSimpleAction<0x9E, 4>;
using TSWFActionDelete = TSWFSimpleAction<0x3A, 5>;
using TSWFActionDelete2 = TSWFSimpleAction<0x3B, 5>;
using TSWFActionDefineLocal = TSWFSimpleAction<0x3C, 5>;
using TSWFActionCallFunction = TSWFSimpleAction<0x3D, 5>;
using TSWFActionReturn = TSWFSimpleAction<0x3E, 5>;
using TSWFActionModulo = TSWFSimpleAction<0x3F, 5>;
using TSWFActionNewObject = TSWFSimpleAction<0x40, 5>;
using TSWFActionDefineLocal2 = TSWFSimpleAction<0x41, 5>;
using TSWFActionInitArray = TSWFSimpleAction<0x42, 5>;
using TSWFActionInitObject = TSWFSimpleAction<0x43, 5>;
using TSWFActionTypeOf = TSWFSimpleAction<0x44, 5>;
using TSWFActionTargetPath = TSWFSimpleAction<0x45, 5>;
using TSWFActionEnumerate = TSWFSimpleAction<0x46, 5>;
using TSWFActionAdd2 = TSWFSimpleAction<0x47, 5>;
using TSWFActionLess2 = TSWFSimpleAction<0x48, 5>;
using TSWFActionEquals2 = TSWFSimpleAction<0x49, 5>;
using TSWFActionToNumber = TSWFSimpleAction<0x4A, 5>;
using TSWFActionToString = TSWFSimpleAction<0x4B, 5>;
using TSWFActionPushDuplicate = TSWFSimpleAction<0x4C, 5>;
using TSWFActionStackSwap = TSWFSimpleAction<0x4D, 5>;
using TSWFActionGetMember = TSWFSimpleAction<0x4E, 5>;
using TSWFActionSetMember = TSWFSimpleAction<0x4F, 5>;
using TSWFActionIncrement = TSWFSimpleAction<0x50, 5>;
using TSWFActionDecrement = TSWFSimpleAction<0x51, 5>;
using TSWFActionCallMethod = TSWFSimpleAction<0x52, 5>;
using TSWFActionNewMethod = TSWFSimpleAction<0x53, 5>;
using TSWFActionBitAnd = TSWFSimpleAction<0x60, 5>;
using TSWFActionBitOr = TSWFSimpleAction<0x61, 5>;
using TSWFActionBitXor = TSWFSimpleAction<0x62, 5>;
using TSWFActionBitLShift = TSWFSimpleAction<0x63, 5>;
using TSWFActionBitRShift = TSWFSimpleAction<0x64, 5>;
using TSWFActionBitURShift = TSWFSimpleAction<0x65, 5>;
using TSWFActionInstanceOf = TSWFSimpleAction<0x54, 6>;
using TSWFActionEnumerate2 = TSWFSimpleAction<0x55, 6>;
using TSWFActionStrictEquals = TSWFSimpleAction<0x66, 6>;
using TSWFActionGreater = TSWFSimpleAction<0x67, 6>;
using TSWFActionStringGreater = TSWFSimpleAction<0x68, 6>;
using TSWFActionThrow = TSWFSimpleAction<0x2A, 7>;
using TSWFActionCastOp = TSWFSimpleAction<0x2B, 7>;
using TSWFActionImplementsOp = TSWFSimpleAction<0x2C, 7>;
using TSWFActionExtends = TSWFSimpleAction<0x69, 7>;

class TSWFActionGotoFrame : public TSWFAction {
public:
    TSWFActionGotoFrame() : TSWFAction(0x81) {}
    uint16_t Frame = 0;
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};

class TSWFActionGetUrl : public TSWFAction {
public:
    TSWFActionGetUrl() : TSWFAction(0x83) {}
    std::string URL;    // written as UTF-8
    std::string Target;
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};

class TSWFActionWaitForFrame : public TSWFAction {
public:
    TSWFActionWaitForFrame() : TSWFAction(0x8A) {}
    uint16_t Frame = 0;
    uint8_t SkipCount = 0;
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};

// SetTarget (0x8B) and GoToLabel (0x8C): one zero-terminated string.
class TSWFStringAction : public TSWFAction {
public:
    using TSWFAction::TSWFAction;
    std::string Text;
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};
class TSWFActionSetTarget : public TSWFStringAction {
public:
    TSWFActionSetTarget() : TSWFStringAction(0x8B) {}
};
class TSWFActionGoToLabel : public TSWFStringAction {
public:
    TSWFActionGoToLabel() : TSWFStringAction(0x8C) {}
};

class TSWFActionGetURL2 : public TSWFAction {
public:
    TSWFActionGetURL2() : TSWFAction(0x9A) {}
    bool LoadVariablesFlag = false;
    bool LoadTargetFlag = false;
    uint8_t SendVarsMethod = 0; // 0..2
    uint8_t MinVersion() const override { return 4; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};

class TSWFActionGotoFrame2 : public TSWFAction {
public:
    TSWFActionGotoFrame2() : TSWFAction(0x9F) {}
    bool SceneBiasFlag = false;
    bool PlayFlag = false;
    uint16_t SceneBias = 0;
    uint8_t MinVersion() const override { return 4; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};

class TSWFActionStoreRegister : public TSWFAction {
public:
    TSWFActionStoreRegister() : TSWFAction(0x87) {}
    uint8_t RegisterNumber = 0;
    uint8_t MinVersion() const override { return 5; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};

class TSWFActionConstantPool : public TSWFAction {
public:
    TSWFActionConstantPool() : TSWFAction(0x88) {}
    std::vector<std::string> ConstantPool;
    uint8_t MinVersion() const override { return 5; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};

// A Push value: empty (undefined), null, integer, single, double, boolean or text.
using TSWFVariant = std::variant<std::monostate, std::nullptr_t, int32_t, float, double, bool, std::string>;

class TPushValueInfo {
public:
    TSWFVariant Value;
    uint8_t ValueType = 0; // 0 string, 1 float, 2 null, 3 undefined, 4 register,
                           // 5 boolean, 6 double, 7 integer, 8 constant8, 9 constant16
    bool IsValid = true;   // invalid values are not written
    // Types above 9 are ignored.
    void SetValueType(uint8_t type);
};

class TSWFActionPush : public TSWFAction {
public:
    TSWFActionPush() : TSWFAction(0x96) {}
    std::vector<TPushValueInfo> Values;

    // Appends a value typed from the variant (see the cpp) and returns its index.
    size_t AddValue(const TSWFVariant& value);
    // Appends a value of the given type (register, constant8, constant16 ...).
    size_t AddTypedValue(const TSWFVariant& value, uint8_t type);
    const TPushValueInfo& GetValue(size_t index) const { return Values.at(index); }
    size_t ValueCount() const { return Values.size(); }

    uint8_t MinVersion() const override;
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
};

// Raw action bytes, written as they are (code 254; never in a file as such).
class TSWFActionByteCode : public TSWFAction {
public:
    TSWFActionByteCode() : TSWFAction(254) {}
    std::vector<uint8_t> Data;
    void SetSize(size_t n) { Data.assign(n, 0); }
    void SetByte(size_t index, uint8_t value) { Data.at(index) = value; }
    uint8_t GetByte(size_t index) const { return Data.at(index); }
    uint8_t MinVersion() const override { return 4; }
    void Assign(const TSWFAction& source) override;
    void WriteToStream(TBitsEngine& engine) override;
};

// A place in an action list that a branch offset points to (code 255; writes
// no bytes of its own).
class TSWFOffsetMarker : public TSWFAction {
public:
    TSWFOffsetMarker() : TSWFAction(255) {}
    bool InList = false;
    bool JumpToBack = true; // the marker lies before its branch
    bool Active = true;     // computes an offset when written
    std::string Label;
    int64_t JumpOffsetPos = -1; // stream position of the branch's offset field
    uint8_t SizeOffset = 2;     // 2 or 4: the width of that field
    int64_t MarkerPosition = -1; // the marker's stream position, once written
    void Assign(const TSWFAction& source) override;
    void WriteToStream(TBitsEngine& engine) override;

private:
    friend class TSWFBranchAction;
    // Set by a branch written before the marker: the offset is the marker's
    // position minus the base (a stream position, or the position of another
    // marker, for the catch and finally blocks of a Try).
    bool pending_ = false;
    bool signed_ = false;
    int64_t basePosition_ = 0;
    const TSWFOffsetMarker* baseMarker_ = nullptr;
};

class TSWFTryOffsetMarker : public TSWFOffsetMarker {};

// Common ground of the actions with branch offsets or block sizes.
class TSWFBranchAction : public TSWFAction {
public:
    using TSWFAction::TSWFAction;
    bool StaticOffset = false;
    int64_t StartPosition = 0; // stream position of the action's first byte while it is written
    void WriteToStream(TBitsEngine& engine) override;
    // The markers the branch uses, in field order (null where none was made).
    virtual std::vector<std::shared_ptr<TSWFOffsetMarker>*> MarkerSlots() = 0;

protected:
    // Writes a 2-byte offset field at the body's position: the number when static
    // or without a marker, else through the marker. base is the stream position the
    // offset counts from when the marker follows; baseMarker replaces it when set.
    void WriteOffsetField(TBitsEngine& body, int32_t number, const std::shared_ptr<TSWFOffsetMarker>& marker,
                          bool isSigned, int64_t base, const TSWFOffsetMarker* baseMarker = nullptr);
    // Marker slots of the copy point to fresh markers; CopyActionList relinks them.
    void AssignBranch(const TSWFBranchAction& source);
};

class TSWFActionJump : public TSWFBranchAction {
public:
    TSWFActionJump() : TSWFBranchAction(0x99) {}
    int16_t BranchOffset = 0;
    std::shared_ptr<TSWFOffsetMarker> BranchMarker;
    void SetBranchOffset(int16_t offset) { BranchOffset = offset; StaticOffset = true; }
    const std::shared_ptr<TSWFOffsetMarker>& GetBranchMarker();
    uint8_t MinVersion() const override { return 4; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
    std::vector<std::shared_ptr<TSWFOffsetMarker>*> MarkerSlots() override { return {&BranchMarker}; }

protected:
    explicit TSWFActionJump(uint8_t code) : TSWFBranchAction(code) {}
};

class TSWFActionIf : public TSWFActionJump {
public:
    TSWFActionIf() : TSWFActionJump(0x9D) {}
};

class TSWFActionWith : public TSWFBranchAction {
public:
    TSWFActionWith() : TSWFBranchAction(0x94) {}
    uint16_t Size = 0;
    std::shared_ptr<TSWFOffsetMarker> BlockMarker;
    void SetSize(uint16_t size) { Size = size; StaticOffset = true; }
    const std::shared_ptr<TSWFOffsetMarker>& GetBlockMarker();
    uint8_t MinVersion() const override { return 5; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
    std::vector<std::shared_ptr<TSWFOffsetMarker>*> MarkerSlots() override { return {&BlockMarker}; }
};

class TSWFActionDefineFunction : public TSWFBranchAction {
public:
    TSWFActionDefineFunction() : TSWFBranchAction(0x9B) {}
    uint16_t CodeSize = 0;
    std::shared_ptr<TSWFOffsetMarker> CodeMarker;
    std::string FunctionName;
    std::vector<std::string> Params;
    void SetCodeSize(uint16_t size) { CodeSize = size; StaticOffset = true; }
    const std::shared_ptr<TSWFOffsetMarker>& GetCodeMarker();
    uint8_t MinVersion() const override { return 5; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
    std::vector<std::shared_ptr<TSWFOffsetMarker>*> MarkerSlots() override { return {&CodeMarker}; }
};

class TSWFActionDefineFunction2 : public TSWFBranchAction {
public:
    TSWFActionDefineFunction2() : TSWFBranchAction(0x8E) {}
    uint16_t CodeSize = 0;
    std::shared_ptr<TSWFOffsetMarker> CodeMarker;
    std::string FunctionName;
    std::vector<std::pair<std::string, uint8_t>> Parameters; // name and register
    bool PreloadArgumentsFlag = false, PreloadGlobalFlag = false, PreloadParentFlag = false,
         PreloadRootFlag = false, PreloadSuperFlag = false, PreloadThisFlag = false;
    uint8_t RegisterCount = 0;
    bool SuppressArgumentsFlag = false, SuppressSuperFlag = false, SuppressThisFlag = false;
    void SetCodeSize(uint16_t size) { CodeSize = size; StaticOffset = true; }
    const std::shared_ptr<TSWFOffsetMarker>& GetCodeMarker();
    uint8_t MinVersion() const override { return 7; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
    std::vector<std::shared_ptr<TSWFOffsetMarker>*> MarkerSlots() override { return {&CodeMarker}; }
};

// Try: TrySize, CatchSize and FinallySize are the lengths of the three blocks
// that follow the action. Through markers: the try marker ends the try block,
// the catch marker the catch block, the finally marker the finally block.
class TSWFActionTry : public TSWFBranchAction {
public:
    TSWFActionTry() : TSWFBranchAction(0x8F) {}
    bool CatchBlockFlag = false;
    bool CatchInRegisterFlag = false;
    std::string CatchName;
    uint8_t CatchRegister = 0;
    uint16_t CatchSize = 0;
    bool FinallyBlockFlag = false;
    uint16_t FinallySize = 0;
    uint16_t TrySize = 0;
    std::shared_ptr<TSWFOffsetMarker> TryMarker, CatchMarker, FinallyMarker;
    void SetTrySize(uint16_t v) { TrySize = v; StaticOffset = true; }
    void SetCatchSize(uint16_t v) { CatchSize = v; StaticOffset = true; }
    void SetFinallySize(uint16_t v) { FinallySize = v; StaticOffset = true; }
    const std::shared_ptr<TSWFOffsetMarker>& GetTryMarker();
    const std::shared_ptr<TSWFOffsetMarker>& GetCatchMarker();
    const std::shared_ptr<TSWFOffsetMarker>& GetFinallyMarker();
    uint8_t MinVersion() const override { return 7; }
    void Assign(const TSWFAction& source) override;
    void ReadFromStream(TBitsEngine& engine) override;
    void WriteActionBody(TBitsEngine& engine) override;
    std::vector<std::shared_ptr<TSWFOffsetMarker>*> MarkerSlots() override
    {
        return {&TryMarker, &CatchMarker, &FinallyMarker};
    }
};

// The ordered actions; shares ownership of its actions and markers with the
// branches that point to them.
class TSWFActionList {
public:
    std::vector<std::shared_ptr<TSWFAction>> Items;

    size_t Count() const { return Items.size(); }
    TSWFAction& operator[](size_t i) const { return *Items.at(i); }
    template <typename T>
    std::shared_ptr<T> Add()
    {
        auto a = std::make_shared<T>();
        Items.push_back(a);
        return a;
    }
    void Add(std::shared_ptr<TSWFAction> action) { Items.push_back(std::move(action)); }
    // Places a branch's marker at the end of the list (or at index).
    void AddMarker(const std::shared_ptr<TSWFOffsetMarker>& marker);
    void InsertMarker(size_t index, const std::shared_ptr<TSWFOffsetMarker>& marker);
    void Clear() { Items.clear(); }
    // The highest MinVersion of the actions (3 for none).
    uint8_t MinVersion() const;
    // Writes every action in order (no end byte).
    void WriteToStream(TBitsEngine& engine);
};

// A new action of the class for code (102 codes, markers and raw bytes
// included); null for any other code.
std::unique_ptr<TSWFAction> CreateActionByCode(uint8_t code);
// The bytes an action occupies in a file: 1 below 0x80, else Length + 3
// (markers 0, raw bytes their size).
uint32_t ActionSize(const TSWFAction& action);
// Copies source into dest; branches of the copy point to the copied markers.
void CopyActionList(const TSWFActionList& source, TSWFActionList& dest);
// Reads actions of at most size bytes into list, stopping at a 0 code, and
// puts markers where the branch offsets point (see the head of this file).
// A record that runs past size raises TSWFFormatError.
void ReadActionList(TBitsEngine& engine, TSWFActionList& list, uint32_t size);

class TSWFDoAction : public TSWFObject {
public:
    TSWFDoAction() : TSWFObject(12), owned_(std::make_unique<TSWFActionList>()), Actions(owned_.get()) {}
    // Over a given list, not owned.
    explicit TSWFDoAction(TSWFActionList& actions) : TSWFObject(12), Actions(&actions) {}

private:
    std::unique_ptr<TSWFActionList> owned_;

public:
    TSWFActionList* Actions;
    bool ParseActions = true; // reading: into action objects, else one raw block

    bool OwnsActions() const { return owned_ != nullptr; }
    uint8_t MinVersion() const override;
    void Assign(const TBasedSWFObject& source) override;
    void WriteTagBody(TBitsEngine& engine) override;
    void ReadFromStream(TBitsEngine& engine) override;
};
