#pragma once

#include "platform/choiceprompt.h"
#include "platform/fileopenprompt.h"
#include "platform/folderprompt.h"
#include "platform/inputprompt.h"
#include "platform/messageprompt.h"

namespace qb {

// The five kinds of prompt a window or procedure may show, as one hand-over.
struct Prompts
{
    MessagePrompt *messages = nullptr;
    InputPrompt *inputs = nullptr;
    FileOpenPrompt *files = nullptr;
    FolderPrompt *folders = nullptr;
    ChoicePrompt *choices = nullptr;

    // From one object that answers all five kinds (the scripted stand-in, the Qt prompts).
    template <class AllPrompts> static Prompts from(AllPrompts &all)
    {
        return Prompts{&all, &all, &all, &all, &all};
    }
};

} // namespace qb
