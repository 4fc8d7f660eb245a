// TPipeWidget ("mg_pipe_widget"): the pipe game. Its pieces are data (the "element" children:
// neighbours per direction, channels of openings, the kind "in", "out" or common); each channel's
// picture "element_<code>" is placed under the piece's widget at load. A left press on a piece
// turns it a quarter step forwards, a right press backwards ("turn" template), at any time, the
// line joined or not; "shuffle" turns every piece at random at load. Reading "win" searches for a
// line from the inlet to the outlet and, when there is one, plays the flow through the pass
// templates. "turns" reads and writes the pieces' turns. The board never calls Win itself and
// never sets the base's active flag.
#pragma once

#include <cstdint>
#include <string>

#include "minigames/MiniGameWidget.h"
#include "minigames/PipeRules.h"

class TPipeWidget : public TMiniGameWidget {
public:
    // More pieces than this are not read (one warning).
    static constexpr std::int32_t MaxElements = 4096;

    // The base's, then the pieces, their pictures and the shuffle.
    void DoLoad(const IHierStoragePtr& storage) override;
    const TWidgetAttributes& Attributes() const override { return AttributeList(); }
    static const TWidgetAttributes& AttributeList();
    void Done() override;
    // A left press turns the piece under the cursor +1, a right press −1, whatever the board's state.
    bool ProcessMouse(std::uint32_t message, TPoint point, std::int32_t buttons) override;
    // "turns" (the text of the turns) for the "win" template, then the base's.
    void Win(const IParamCollectionPtr& params) override;
    // The owner gets "turns" = 45 × "0;", then the base's skip.
    void Skip() override;
    // The base's, "turn" and "shuffle" (they turn the pictures with the pieces), each channel's
    // picture as loaded and the pass templates of the pieces with channels (the flow).
    TStrArray NeededTemplates() const override;

    // Turns a piece with the "turn" template; nothing for an index outside the board.
    void Turn(std::int32_t index, std::int32_t steps);
    // Random starts drawn at most this many times while each joins the line.
    static constexpr std::int32_t MaxDeals = 64;

    // Every piece turned by Random(10) steps with the "shuffle" template. A draw that would join
    // the line is drawn again (at most MaxDeals draws); when every draw joins, the last one is
    // dealt with one warning.
    void Shuffle();
    std::string GetTurns() const { return m_board.GetTurns(); }
    // Turns each piece by its value ("shuffle" template); stops at an empty or bad value, and
    // only when every value applied runs the search. Whether it ran.
    bool SetTurns(const std::string& text);
    // The live search; a connection starts the flow.
    bool IsWin();

    const PipeRules::TBoard& Rules() const { return m_board; }

private:
    void LoadElements(const IHierStoragePtr& storage);
    void DisposeElems();
    void TurnElement(std::int32_t index, std::int32_t steps, const std::string& templateName);
    // One warning when the last search or flow stopped at the depth bound.
    void WarnTooDeep(const char* what);

    std::string m_destPref;
    PipeRules::TBoard m_board;
    // The channel pictures' templates as loaded (the shuffle turns the channels after).
    TStrArray m_pictures;
    bool m_shuffle = false;
};
