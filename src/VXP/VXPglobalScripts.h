// The global scripts of a configuration that parser versions 0 and 1 run around a whole
// message: the simple parse (inbound main script, split into an untyped tree, segments named,
// message identified), and the outgoing preprocess and post-process scripts of generation.
// A script runs when its function holds one; a script error, or a script that did not compile,
// comes back as COLerror 0x80000100 whose text starts with the hook's prefix ("Global Inbound
// Script error: ", "Global Outbound Preprocess Script error: ", "Global Outbound Post Process
// Script error: "); a script that stopped with SystemExit and a text gives that text alone.
#pragma once

#include "../COL/COLstring.h"

class LAGenvironment;
class VXMconfig;
class VXMengineInternal;
class VXMuntypedMessageTree;
class VXPparseContext;

// Fills Tree from Message and names its segments; MessageIndex receives the identified
// definition, or the count of message definitions when none matches.
void VXPparseAndIdentify(VXMengineInternal& Engine, VXPparseContext& Context,
                         const COLstring& Message, VXMuntypedMessageTree& Tree,
                         unsigned& MessageIndex);
// The identified definition of Message, or -1 when none matches or any COLerror is raised.
int VXPidentifyMessageIndex(VXMengineInternal& Engine, VXPparseContext& Context,
                            const COLstring& Message);
// The global inbound script that starts every parse. The environment forgets the message
// identified before, so that the script never sees an earlier message's type. Returns Message
// itself when there is no script (no copy), else Scratch holding Message as the script left it;
// the two may be one string.
const COLstring& VXPrunInboundScript(const VXMconfig& Config, const COLstring& Message,
                                     COLstring& Scratch, LAGenvironment& Environment);
void VXPrunOutboundPreprocessScript(const VXMconfig& Config, LAGenvironment& Environment);
// The script's value replaces Message.
void VXPrunOutboundPostProcessScript(const VXMconfig& Config, COLstring& Message,
                                     LAGenvironment& Environment);
