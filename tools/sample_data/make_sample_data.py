#!/usr/bin/env python3
"""Writes the data files of the sample game (game/data) as Shift-JIS.

The texts live here in UTF-8; the game reads code page 932, so every file is encoded with Python's
cp932 codec. File names on disk stay UTF-8 (the game's file layer resolves them). Run it from
anywhere:

    python3 tools/sample_data/make_sample_data.py

Every limit of the formats is checked before anything is written: names of at most 31 bytes, node
texts of at most 255, portrait words of 82, speaker words of 97, scenario names of 89, people and
scene points on free cells, links and groups inside the node list.
"""

import os
import sys
import unicodedata

import maps

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "game", "data"))

SKILLS = [
    "アロー・オブ・ポイズン", "アロー・オブ・ファイアー", "アロー・オブ・アイス", "アロー・オブ・ディケイ",
    "アロー・オブ・サンダー", "ソード・オブ・ポイズン", "ソード・オブ・ファイアー", "ソード・オブ・アイス",
    "ソード・オブ・ディケイ", "ソード・オブ・サンダー", "バインド", "アースクエイク",
    "エクスプロージョン", "スプリット", "ローリング・アックス", "ヒール",
]
SKILL = {name: i for i, name in enumerate(SKILLS)}

# Attribute numbers as the skill files write them (1-based).
PHY, LOO, WIS, VIT, STR, END, SPI, AGI, KNO = range(1, 10)

problems = []


def sjis(text):
    return text.encode("cp932")


def check_word(text, limit, what):
    if any(c.isspace() and c != "\u3000" for c in text):
        problems.append(f"{what}: white space inside the word {text!r}")
    size = len(sjis(text))
    if size > limit:
        problems.append(f"{what}: {text!r} is {size} bytes, more than {limit}")


# --------------------------------------------------------------------------------------------
# Conversations


class Node:
    def __init__(self, text, links=(), conds=(), events=()):
        self.text, self.links, self.conds, self.events = text, list(links), list(conds), list(events)


class Scenario:
    def __init__(self, name, nodes, who=None, groups=None, steps=()):
        """who: (portrait, speaker) for every node; groups: [(nodes, portrait, speaker)]."""
        self.name, self.nodes, self.who, self.groups, self.steps = name, nodes, who, groups, list(steps)

    def render(self):
        out = [str(len(self.nodes))]
        for i, n in enumerate(self.nodes):
            parts = [str(i), str(len(n.conds))]
            for f, v in n.conds:
                parts += [str(f), str(v)]
            parts.append(str(len(n.events)))
            for k, v in n.events:
                parts += [str(k), str(v)]
            parts.append(str(len(n.links)))
            parts += [str(l) for l in n.links]
            parts.append(n.text)
            out.append(" ".join(parts))
        if self.groups is None:
            out.append("0 %s %s" % self.who)
        else:
            out.append(str(len(self.groups)))
            for members, portrait, speaker in self.groups:
                out.append(" ".join([str(len(members))] + [str(m) for m in members] + [portrait, speaker]))
        out.append(str(len(self.steps)))
        for i, (owner, target, route, figure) in enumerate(self.steps):
            parts = [str(i), str(owner), str(target), str(len(route))]
            for x, y in route:
                parts += [str(x), str(y)]
            if target < 0:
                parts.append(figure)
            out.append(" ".join(parts))
        return "\n".join(out) + "\n"

    def check(self):
        what = f"s{self.name}.txt"
        check_word(self.name, 89, what + " name")
        count = len(self.nodes)
        for i, n in enumerate(self.nodes):
            check_word(n.text, 255, f"{what} node {i}")
            for l in n.links:
                if not 0 <= l < count:
                    problems.append(f"{what} node {i}: link {l} outside the node list")
            for f, _ in n.conds:
                if not 0 <= f <= 9:
                    problems.append(f"{what} node {i}: flag {f}")
            for k, _ in n.events:
                if k != -1:
                    problems.append(f"{what} node {i}: event kind {k}")
            if len(n.links) >= 2 and not 2 <= len(n.links) <= 4:
                problems.append(f"{what} node {i}: a menu of {len(n.links)} options")
        pairs = [self.who] if self.groups is None else [(p, s) for _, p, s in self.groups]
        for portrait, speaker in pairs:
            check_word(portrait, 82, what + " portrait")
            check_word(speaker, 97, what + " speaker")
        if self.groups is not None:
            for members, _, _ in self.groups:
                for m in members:
                    if not 0 <= m < count:
                        problems.append(f"{what}: group member {m} outside the node list")
        for owner, target, route, figure in self.steps:
            if not 0 <= owner < count:
                problems.append(f"{what}: step owner {owner}")
            if target > 0:
                problems.append(f"{what}: step target {target} names no figure")


def offer(name, who, lines, question, yes, no, yes_reply, no_reply, battle, extra=()):
    """A battle offered with a menu: decline ends the talk kindly, accept queues the battle.

    Decline is the first option, where the cursor starts: an Enter pressed once too often (after a
    battle the hero still faces the one who offered it) never starts a fight; accepting takes a
    deliberate Down and Enter. The reply to the decline is the last node, so that the talk ends
    there and never runs on into the battle's node.
    """
    nodes = [Node(t) for t in lines] + [Node(t, conds=c) for t, c in extra]
    q = len(nodes)
    nodes += [
        Node(question, links=[q + 1, q + 2]),
        Node(no, links=[q + 4]),
        Node(yes, links=[q + 3]),
        Node(yes_reply, events=[(-1, battle)]),
        Node(no_reply),
    ]
    return Scenario(name, nodes, who=who)


HERO = ("ziz", "リオ")


def city1_scenarios():
    s = []
    s.append(offer("剣術師範", ("master", "剣術師範"),
                   ["おお、リオ。今日も稽古に来たのか？", "町の外でスライムが増えておる。"],
                   "訓練がてら、退治してみぬか？", "やってみます", "また今度",
                   "よし、油断するでないぞ！", "うむ。いつでも来るがよい。", 1))
    elder = [
        Node("リオか。よく来てくれた。"),
        Node("長老、町のまわりが騒がしいようですね。"),
        Node("うむ。何が聞きたい？", links=[3, 4, 5, 6]),
        Node("町のこと", links=[7]),
        Node("魔物のこと", links=[9]),
        Node("仲間のこと", links=[11]),
        Node("なんでもない", links=[13]),
        Node("ここはミズベの町。川とともに生きる町じゃ。"),
        Node("北の門を出れば、港町シオカゼへ行ける。", links=[2]),
        Node("近ごろ魔物が町をうかがっておる。"),
        Node("町の者たちの頼みを聞いてやってくれ。", links=[2]),
        Node("ガルド、ミナ、セラ、ルカ。頼もしい仲間じゃな。"),
        Node("皆で力を合わせれば、竜とて恐れることはない。", links=[2]),
        Node("そうか。気をつけてな。"),
    ]
    s.append(Scenario("長老", elder, groups=[([0, 2, 7, 8, 9, 10, 11, 12, 13], "elder", "長老"),
                                            ([1], "ziz", "リオ")]))
    s.append(offer("門番", ("guard", "門番"),
                   ["ここは北の門だ。", "港町シオカゼへは数字の2、この町へは1で行き来できる。",
                    "ところで、倉庫に大ネズミが出て困っている。"],
                   "追い払ってくれないか？", "任せて", "断る",
                   "助かる！倉庫はこっちだ。", "そうか。まあ無理にとは言わん。", 2))
    s.append(offer("漁師", ("fisher", "漁師"),
                   ["川の魚がさっぱり釣れん。", "橋の下にコウモリが住みついてな。"],
                   "あいつらを何とかしてくれんか？", "退治しよう", "やめておく",
                   "頼んだぞ。釣れたら一匹分けてやる。", "そうか……。今日も坊主か。", 3))
    s.append(offer("農夫", ("farmer", "農夫"),
                   ["畑の作物がゴブリンに荒らされておる。"],
                   "ゴブリン退治、頼めるかね？", "引き受けた", "またにする",
                   "ありがたい！奴らは森の方から来る。", "そうかい。気が向いたら頼むよ。", 4))
    s.append(offer("狩人", ("hunter", "狩人"),
                   ["森で狼の群れを見た。"],
                   "一人では手に負えん。手を貸してくれ。", "一緒に行こう", "今は遠慮する",
                   "よし、群れのボスを狙え！", "わかった。森には近づくなよ。", 5))
    s.append(offer("女将", ("innkeeper", "宿屋の女将"),
                   ["いらっしゃい！宿屋『川辺亭』へようこそ。", "でも最近、盗賊が宿代を踏み倒していくのよ。"],
                   "こらしめてくれない？", "懲らしめよう", "関わりたくない",
                   "さすがね！奴らは裏の路地にいるわ。", "あら残念。また来てね。", 6))
    s.append(offer("神父", ("priest", "神父"),
                   ["神のご加護を。", "夜な夜な墓地の骸骨が動き出すのです。"],
                   "どうか、鎮めてはいただけませんか？", "引き受けます", "今は無理です",
                   "ありがとう。光があなたと共にありますように。", "そうですか……。祈りながら待ちましょう。", 7))
    s.append(offer("薬師", ("herbalist", "薬師"),
                   ["薬草を摘みに行きたいのだけど……。", "庭の奥に毒グモが巣を張っているの。"],
                   "退治をお願いできる？", "任せてくれ", "遠慮しておく",
                   "気をつけて。毒は後から効くわよ。", "そう……。誰か頼れる人はいないかしら。", 8))
    s.append(offer("隊長", ("captain", "警備隊長"),
                   ["警備隊長のバルトだ。", "東の丘にオークの隊長が陣を張った。"],
                   "町の守りの要だ。お前たちに任せたい。", "出陣する", "まだ早い",
                   "武運を祈る！", "賢明だ。力をつけてから来い。", 9,
                   extra=[("（オーク隊長は、もう倒された。）", [(1, 1)])]))
    s.append(Scenario("子ども", [
        Node("ねえねえ、お兄ちゃん！"),
        Node("噴水のまわりを歩こうよ！"),
        Node("ね、楽しかったでしょ！"),
        Node("また遊んでね！", conds=[(0, 1)]),
    ], who=("child", "子ども"), steps=[(2, 0, [(29, 16), (29, 14), (33, 14), (33, 16)], None)]))
    s.append(Scenario("猫好きの娘", [
        Node("あっ、うちのミケを見なかった？"),
        Node("……あ！あんなところに！"),
        Node("もう、すぐどこかへ行っちゃうんだから。"),
        Node("見つけてくれてありがとう！"),
    ], who=("catgirl", "猫好きの娘"),
        steps=[(2, -1, [(34, 14), (38, 14), (38, 16)], "cat"), (2, 0, [(37, 14)], None)]))
    # The hero's own question stays on screen as the next line (its menu opens from it), so it
    # is his, with his face and name.
    s.append(Scenario("花売り", [
        Node("お花はいかが？", links=[1, 2]),
        Node("どんな花があるの？", links=[3, 4]),
        Node("いらない", links=[7]),
        Node("赤いバラ", links=[5]),
        Node("白いユリ", links=[6]),
        Node("情熱の赤。大切な人に贈ってね。", links=[7]),
        Node("清らかな白。お見舞いにぴったりよ。"),
        Node("またどうぞ！"),
    ], groups=[([0, 5, 6, 7], "florist", "花売り"), ([1], *HERO)]))
    # The sign the hero faces when the game starts: one Enter reads how to play.
    s.append(Scenario("立て札", [
        Node("ミズベの町へようこそ！　遊び方の案内です。"),
        Node("矢印キー：歩く（人のほうを向く）。"),
        Node("Enter：向いている人と話す。話を先へ進める。"),
        Node("選択肢：上下キーで選んで、Enterで決める。"),
        Node("戦闘：矢印キーで立つ場所を選び、Enterで決める。"),
        Node("技は順番に自動で使う。高い所の相手には届かない。"),
        Node("敵のリーダー（王冠・旗・光の印）を倒せば勝ち。"),
        Node("リオが倒れたら負け。仲間から離れすぎないこと。"),
        Node("1：ミズベの町へ　2：港町シオカゼへ（川の船で）"),
        Node("Esc：終わる（勝った戦闘は記録される）"),
        Node("F11：全画面の切り替え　F12：画面を保存"),
    ], who=("sign", "立て札")))
    s.append(Scenario("旅の商人", [
        Node("珍しい品を仕入れてきたよ。"),
        Node("また次の町で会おう。"),
    ], who=("merchant", "旅の商人")))
    s.append(Scenario("吟遊詩人", [
        Node("やあ、旅の剣士さん。一曲いかが？", links=[1, 2]),
        Node("聴かせて", links=[3]),
        Node("また今度", links=[8]),
        Node("♪川のほとりの小さな町に……"),
        Node("♪勇者は仲間と旅に出た……", conds=[(0, 1)]),
        Node("♪そして竜は倒された……", conds=[(1, 1)]),
        Node("♪町は火に包まれた……", conds=[(0, 0)]),
        Node("……この歌の続きは、まだ誰も知らないのさ。"),
        Node("またいつでもどうぞ。"),
    ], who=("bard", "吟遊詩人")))
    s.append(Scenario("町娘", [
        Node("北の通りは風が気持ちいいの。"),
        Node("川の向こうには森と畑があるのよ。"),
    ], who=("towngirl", "町娘")))
    return s


def city2_scenarios():
    s = []
    s.append(offer("船長", ("skipper", "船長"),
                   ["おう、若いの。海は好きか？", "沖に海賊船が出て、船が出せねえんだ。"],
                   "海賊どもを蹴散らしてくれ！", "乗った！", "船は苦手で",
                   "よっしゃ、錨を上げろ！", "はっはっは！陸の者らしいな。", 10))
    s.append(offer("漁師の娘", ("fishgirl", "漁師の娘"),
                   ["網に半魚人がかかっちゃったの！", "しかも仲間を呼んで暴れてるのよ。"],
                   "お願い、助けて！", "助けよう", "ごめん、今は",
                   "ありがとう！桟橋の先よ！", "そんなあ……。", 11))
    s.append(offer("魔法学者", ("scholar", "魔法学者"),
                   ["ふむ、君は剣士かね。", "塔の魔術師たちが禁じられた術に手を出した。"],
                   "彼らを止めてくれるかね？", "止めてみせる", "考えさせて",
                   "頼もしい。呪文を唱える前に叩くのだ。", "よかろう。研究でもして待つとしよう。", 12))
    s.append(offer("鍛冶屋", ("smith", "鍛冶屋"),
                   ["カン、カン……おう、いらっしゃい。", "鉱山の石人形が動き出しちまってな。"],
                   "頑丈な奴らだ。壊せるか？", "壊してみせる", "硬そうだ……",
                   "その意気だ！関節を狙え！", "だろうな。俺の槌でも歯が立たねえ。", 13))
    s.append(offer("騎士", ("knight", "騎士アルヴィン"),
                   ["領主様の屋敷を守る騎士、アルヴィンだ。", "黒い鎧の騎士団が、この町を狙っている。"],
                   "共に戦ってくれるか？", "共に戦おう", "またの機会に",
                   "感謝する！騎士の誇りにかけて！", "そうか。決心がついたら声をかけてくれ。", 14))
    s.append(offer("灯台守", ("keeper", "灯台守"),
                   ["灯台の灯りを守って四十年じゃ。", "ところが、ワイバーンが灯台に巣を作りおった。"],
                   "追い払ってくれんかのう？", "追い払おう", "高い所は苦手",
                   "ありがたや。奴らは高い所が好きじゃ。", "ほっほっ、わしもじゃよ。", 15))
    s.append(offer("墓守", ("gravekeeper", "墓守"),
                   ["……静かに。ここは眠る者の場所だ。", "夜ごと、さまよう亡霊が墓を荒らす。"],
                   "彼らを眠らせてやってくれ。", "眠らせよう", "怖いのはちょっと",
                   "魂に安らぎを……。", "……無理もない。", 16))
    s.append(offer("老兵", ("veteran", "老兵"),
                   ["若いの、わしはかつて魔将軍と戦った。", "奴がまた現れた。竜の手下としてな。"],
                   "奴を倒さねば、竜には届かん。行くか？", "行きます", "まだ力不足です",
                   "よし、わしの分まで頼んだぞ！", "うむ。己を知るのも強さじゃ。", 17))
    lord = [
        Node("よくぞ来た。わしがこの町の領主だ。"),
        Node("東の海の岩山に、竜が住みついた。"),
        Node("竜を倒せば、この地に平和が戻る。"),
        Node("どうする？", links=[4, 5, 6]),
        Node("竜について聞く", links=[8]),
        Node("竜に挑む", links=[7]),
        Node("今はやめておく", links=[10]),
        Node("武運を祈る。皆の希望を背負って行け！", events=[(-1, 18)]),
        Node("竜は高い岩場に陣取り、炎を吐くという。"),
        Node("手下を先に倒すと、竜は高みへ逃げるぞ。", links=[3]),
        Node("うむ。準備を怠るでないぞ。"),
    ]
    s.append(Scenario("領主", lord, who=("lord", "領主")))
    s.append(Scenario("水夫", [
        Node("よう！今日もいい風だ。"),
        Node("シオカゼの名は、この潮風から来てるのさ。"),
    ], who=("sailor", "水夫")))
    s.append(Scenario("商人", [
        Node("港の市場へようこそ！何をお探し？", links=[1, 2, 3]),
        Node("魚", links=[4]),
        Node("香辛料", links=[5]),
        Node("見ているだけ", links=[6]),
        Node("今朝とれたての魚だよ！……って、お金がない？", links=[6]),
        Node("南の国の香辛料さ。いい香りだろう？", links=[6]),
        Node("また来ておくれ！"),
    ], who=("trader", "商人")))
    s.append(Scenario("少年", [
        Node("兄ちゃん、桟橋を見たことある？"),
        Node("案内してあげる！ついてきて！"),
        Node("ここが桟橋の先っぽさ！"),
        Node("海の向こうに竜の岩山が見えるだろ？"),
    ], groups=[([0, 1, 2, 3], "boy", "少年")],
        steps=[(2, 0, [(2, 14), (2, 23), (9, 23), (9, 29)], None)]))
    s.append(Scenario("占い師", [
        Node("あなたの運命を占ってあげましょう。"),
        Node("……見えます。大きな翼の影が。"),
        Node("あなたは仲間と共に、それを越えるでしょう。", conds=[(0, 1)]),
        Node("……いいえ、これはまだ言えません。", conds=[(4, 1)]),
        Node("残念ながら、旅はここで終わり……", conds=[(0, 0)]),
        Node("占いは以上です。お代は結構よ。"),
    ], who=("teller", "占い師")))
    s.append(Scenario("見習い", [
        Node("師匠を探しています。"),
    ], who=("apprentice", "見習い")))
    s.append(Scenario("娘", [
        Node("領主様のお屋敷、立派でしょう？"),
        Node("中庭のお花は私が育てているのよ。"),
    ], who=("maiden", "町娘")))
    s.append(Scenario("老人", [
        Node("この井戸の水は甘いんじゃ。"),
        Node("竜が来てから、潮の流れも変わってしもうた。"),
    ], who=("oldman", "老人")))
    return s


# People: (conditions, sprite name, route, scenario name).
CITY1_PEOPLE = [
    ([], "master", [(33, 12)], "剣術師範"),
    ([], "elder", [(28, 12)], "長老"),
    ([], "priest", [(42, 10)], "神父"),
    ([], "guard", [(3, 2)], "門番"),
    ([], "fisher", [(13, 6)], "漁師"),
    ([], "farmer", [(9, 18), (9, 22)], "農夫"),
    ([], "hunter", [(3, 8), (7, 8)], "狩人"),
    ([], "innkeeper", [(21, 17)], "女将"),
    ([], "herbalist", [(19, 27), (25, 27)], "薬師"),
    ([], "captain", [(44, 24)], "隊長"),
    ([], "child", [(27, 16)], "子ども"),
    ([], "catgirl", [(35, 16)], "猫好きの娘"),
    ([], "florist", [(25, 17), (29, 17)], "花売り"),
    ([(3, 1)], "merchant", [(36, 14)], "旅の商人"),
    ([(0, 1)], "bard", [(25, 11)], "吟遊詩人"),
    ([], "towngirl", [(18, 4), (28, 4), (28, 3), (18, 3)], "町娘"),
    # Right in front of the hero where the game starts (he faces down, towards it).
    ([], "sign", [(31, 13)], "立て札"),
]

CITY2_PEOPLE = [
    ([], "skipper", [(5, 25)], "船長"),
    ([], "fishgirl", [(24, 28)], "漁師の娘"),
    ([], "scholar", [(11, 11)], "魔法学者"),
    ([], "smith", [(26, 22)], "鍛冶屋"),
    ([], "knight", [(28, 13)], "騎士"),
    ([], "keeper", [(40, 25)], "灯台守"),
    ([], "gravekeeper", [(39, 11)], "墓守"),
    ([], "veteran", [(3, 16)], "老兵"),
    ([], "lord", [(31, 13)], "領主"),
    ([], "sailor", [(12, 24), (18, 24)], "水夫"),
    ([], "trader", [(26, 17)], "商人"),
    ([], "boy", [(5, 15)], "少年"),
    ([], "teller", [(14, 13)], "占い師"),
    ([(2, 1)], "apprentice", [(16, 15)], "見習い"),
    ([], "maiden", [(20, 7), (20, 12)], "娘"),
    ([], "oldman", [(12, 13)], "老人"),
]


def render_city(grid, people, name):
    lines = [f"{grid.width} {grid.height}"]
    for row in grid.rows():
        lines.append(" ".join(str(t) for t in row))
    lines.append(str(len(people)))
    for conds, sprite, route, scenario in people:
        check_word(sprite, 31, f"{name} sprite")
        check_word(scenario, 89, f"{name} scenario")
        parts = [str(len(conds))]
        for f, v in conds:
            parts += [str(f), str(v)]
        parts += [sprite, str(len(route))]
        for x, y in route:
            parts += [str(x), str(y)]
            if grid.get(x, y) not in maps.WALKABLE:
                problems.append(f"{name}: {sprite} stands on the blocked cell ({x}, {y})")
        parts.append(scenario)
        lines.append(" ".join(parts))
        # Route legs go along one axis, so people walk the streets rather than across roofs.
        for (ax, ay), (bx, by) in zip(route, route[1:] + route[:1]):
            if ax != bx and ay != by:
                problems.append(f"{name}: {sprite} walks diagonally from ({ax}, {ay}) to ({bx}, {by})")
            for x in range(min(ax, bx), max(ax, bx) + 1):
                for y in range(min(ay, by), max(ay, by) + 1):
                    if grid.get(x, y) not in maps.WALKABLE:
                        problems.append(f"{name}: {sprite} walks over the blocked cell ({x}, {y})")
    return "\n".join(lines) + "\n"


# --------------------------------------------------------------------------------------------
# Party, skills, battles

# Skill files: driving attribute, lines (range, target attribute, factor), effect picture.
SKILL_FILES = {
    "アロー・オブ・ポイズン": (AGI, [(-3, VIT, -2), (-3, END, -1)], 30),
    "アロー・オブ・ファイアー": (AGI, [(-3, VIT, -3)], 31),
    "アロー・オブ・アイス": (AGI, [(-2, VIT, -2), (-2, AGI, -2)], 32),
    "アロー・オブ・ディケイ": (AGI, [(-4, VIT, -2), (-4, SPI, -1)], 33),
    "アロー・オブ・サンダー": (KNO, [(-4, VIT, -3)], 34),
    "ソード・オブ・ポイズン": (STR, [(-1, VIT, -4), (-1, STR, -1)], 40),
    "ソード・オブ・ファイアー": (STR, [(-1, VIT, -5)], 41),
    "ソード・オブ・アイス": (STR, [(-1, VIT, -4), (-1, AGI, -2)], 42),
    "ソード・オブ・ディケイ": (STR, [(-2, VIT, -2), (-2, END, -2)], 43),
    "ソード・オブ・サンダー": (STR, [(-2, VIT, -3), (-2, SPI, -1)], 44),
    "バインド": (KNO, [(-3, AGI, -3)], 50),
    "アースクエイク": (STR, [(-3, VIT, -2), (-3, AGI, -1)], 51),
    "エクスプロージョン": (KNO, [(-2, VIT, -5)], 52),
    "スプリット": (WIS, [(2, STR, 2), (2, END, 2)], 53),
    "ローリング・アックス": (STR, [(-1, VIT, -4), (-2, VIT, -2)], 54),
    "ヒール": (WIS, [(2, VIT, 4)], 55),
}

# The battle screen's status panel shows the next skill's name at x 450 and the unit's name at
# x 520, in the game's 16-pixel font, and the status window's frame runs down x 632. The names of
# skills 1 and 6 (アロー・オブ・ファイアー, ソード・オブ・ファイアー) are twelve full-width characters,
# 191 pixels, and would run over the frame and off the screen: nobody in the sample holds them.
# Their files are still written, as the game reads all sixteen.
PANEL_FRAME_X = 632
PANEL_SKILL_X = 450
PANEL_NAME_X = 520


def panel_width(text):
    """The width of a text in the panel's font: 16 pixels a full-width character, 8 the others."""
    return sum(16 if unicodedata.east_asian_width(c) in "WF" else 8 for c in text)


def check_panel_text(text, x, what):
    if x + panel_width(text) > PANEL_FRAME_X:
        problems.append(f"{what}: {text!r} is {panel_width(text)} pixels wide, too wide for the "
                        f"status panel at x {x}")


# Party: key, picture base, name, attributes (physique, looks, wisdom, vitality, strength,
# endurance, spirit, agility, knowledge), skills.
PARTY = [
    ("rio", "ziz", "リオ", [55, 60, 45, 140, 75, 55, 45, 65, 25],
     ["ソード・オブ・ポイズン", "ソード・オブ・サンダー", "ソード・オブ・アイス"]),
    ("gald", "gald", "ガルド", [75, 40, 30, 170, 85, 70, 30, 45, 15],
     ["ローリング・アックス", "ソード・オブ・ディケイ"]),
    ("mina", "mina", "ミナ", [40, 70, 55, 100, 40, 35, 45, 90, 45],
     ["アロー・オブ・ポイズン", "アロー・オブ・アイス", "アロー・オブ・ディケイ"]),
    ("sera", "sera", "セラ", [35, 75, 80, 100, 25, 40, 75, 50, 60],
     ["ヒール", "スプリット"]),
    ("luka", "luka", "ルカ", [35, 55, 70, 90, 20, 30, 65, 55, 90],
     ["エクスプロージョン", "アロー・オブ・サンダー", "バインド"]),
]


def enemy(base, name, vit, strength, end, spi, agi, kno, skills, phy=30, loo=20, wis=20):
    return (base, name, [phy, loo, wis, vit, strength, end, spi, agi, kno], skills)


# Boards: ten rows of ten heights; the enemies line up on the top row, the party on the bottom.
BATTLES = {
    1: (["0000000000",
     "0000000110",
     "0000001221",
     "0000012331",
     "0000012331",
     "0000001221",
     "0000000110",
     "0110000000",
     "0000000000",
     "0000000000"],
    [enemy("slimeking", "大スライム", 90, 92, 10, 10, 40, 10, ["ソード・オブ・ポイズン"]),
     enemy("slime", "スライム", 45, 32, 10, 10, 40, 10, ["ソード・オブ・ポイズン"]),
     enemy("slime", "スライム", 45, 32, 10, 10, 40, 10, ["ソード・オブ・ポイズン"])]),
    2: (["0000000000",
     "0000000000",
     "1100000011",
     "2210000122",
     "3321001233",
     "3321001233",
     "2210000122",
     "1100000011",
     "0000000000",
     "0000000000"],
    [enemy("ratboss", "大ネズミの親分", 105, 56, 15, 10, 45, 10, ["ソード・オブ・ポイズン"]),
     enemy("rat", "大ネズミ", 50, 56, 12, 10, 50, 10, ["ソード・オブ・ポイズン"]),
     enemy("rat", "大ネズミ", 50, 56, 12, 10, 50, 10, ["ソード・オブ・ポイズン"])]),
    3: (["0000000000",
     "0000110000",
     "0001221000",
     "0012332100",
     "0012332100",
     "0001221000",
     "0000110000",
     "0000000000",
     "0000000000",
     "0000000000"],
    [enemy("batlord", "吸血コウモリ", 95, 36, 15, 15, 70, 20, ["ソード・オブ・ディケイ", "アロー・オブ・ディケイ"]),
     enemy("bat", "コウモリ", 45, 30, 12, 12, 60, 15, ["ソード・オブ・ディケイ"]),
     enemy("bat", "コウモリ", 45, 30, 12, 12, 60, 15, ["ソード・オブ・ディケイ"])]),
    4: (["1221000000",
     "2332100000",
     "2332100000",
     "1221000000",
     "0110000110",
     "0000001221",
     "0000001221",
     "0000000110",
     "0000000000",
     "0000000000"],
    [enemy("goblinchief", "ゴブリン頭", 100, 44, 20, 15, 45, 10, ["ソード・オブ・ポイズン", "ソード・オブ・アイス"]),
     enemy("goblin", "ゴブリン", 50, 36, 15, 10, 45, 10, ["ソード・オブ・ポイズン"]),
     enemy("goblin", "ゴブリン", 50, 36, 15, 10, 45, 10, ["ソード・オブ・ポイズン"]),
     enemy("goblin", "ゴブリン弓兵", 45, 24, 12, 10, 55, 10, ["アロー・オブ・ポイズン"])]),
    5: (["0000000000",
     "0000000000",
     "0000000000",
     "1111001111",
     "1221001221",
     "1233003321",
     "1233003321",
     "1111001111",
     "0000000000",
     "0000000000"],
    [enemy("wolfboss", "狼のボス", 110, 46, 20, 15, 70, 10, ["ソード・オブ・アイス", "ソード・オブ・ポイズン"]),
     enemy("wolf", "狼", 55, 46, 15, 12, 70, 10, ["ソード・オブ・ポイズン"]),
     enemy("wolf", "狼", 55, 46, 15, 12, 70, 10, ["ソード・オブ・ポイズン"]),
     enemy("wolf", "狼", 55, 46, 15, 12, 70, 10, ["ソード・オブ・アイス"])]),
    6: (["0000000000",
     "0000000000",
     "2200000022",
     "3322002233",
     "3322002233",
     "1100000011",
     "0000110000",
     "0001221000",
     "0000110000",
     "0000000000"],
    [enemy("banditboss", "盗賊の親分", 110, 40, 25, 15, 60, 10, ["ソード・オブ・ポイズン", "ソード・オブ・ディケイ"]),
     enemy("bandit", "盗賊", 55, 32, 18, 12, 60, 10, ["ソード・オブ・ポイズン"]),
     enemy("bandit", "盗賊", 55, 32, 18, 12, 60, 10, ["ソード・オブ・ポイズン"]),
     enemy("bandit", "盗賊の弓手", 45, 20, 15, 12, 65, 10, ["アロー・オブ・ディケイ"])]),
    7: (["1100000000",
     "2210101010",
     "3321000000",
     "3321000000",
     "2210000000",
     "1100000000",
     "0000011000",
     "0000122100",
     "0000011000",
     "0000000000"],
    [enemy("skeletonknight", "骸骨騎士", 105, 64, 30, 20, 45, 10, ["ソード・オブ・ディケイ", "ソード・オブ・アイス"]),
     enemy("skeleton", "骸骨", 50, 64, 25, 15, 45, 10, ["ソード・オブ・ディケイ"]),
     enemy("skeleton", "骸骨", 50, 64, 25, 15, 45, 10, ["ソード・オブ・ディケイ"]),
     enemy("skeleton", "骸骨", 50, 64, 25, 15, 45, 10, ["ソード・オブ・アイス"])]),
    8: (["0000000000",
     "0000000000",
     "0001111000",
     "0012222100",
     "0123333210",
     "0123333210",
     "0012222100",
     "0001111000",
     "0000000000",
     "0000000000"],
    [enemy("spiderqueen", "女王グモ", 115, 66, 30, 30, 60, 66, ["バインド", "ソード・オブ・ポイズン"]),
     enemy("spider", "毒グモ", 55, 66, 20, 20, 65, 20, ["ソード・オブ・ポイズン", "アロー・オブ・ポイズン"]),
     enemy("spider", "毒グモ", 55, 66, 20, 20, 65, 20, ["ソード・オブ・ポイズン"]),
     enemy("spider", "毒グモ", 55, 66, 20, 20, 65, 20, ["アロー・オブ・ポイズン"])]),
    9: (["0000000000",
     "0000001111",
     "0000012222",
     "0000123333",
     "0000123333",
     "0000012222",
     "0000001111",
     "1100000000",
     "2100000000",
     "0000000000"],
    [enemy("orcchief", "オーク隊長", 165, 92, 40, 20, 45, 10, ["ローリング・アックス", "アースクエイク"]),
     enemy("orc", "オーク", 85, 92, 35, 15, 40, 10, ["ソード・オブ・アイス"]),
     enemy("orc", "オーク", 85, 92, 35, 15, 40, 10, ["ソード・オブ・アイス"]),
     enemy("orc", "オーク", 85, 92, 35, 15, 40, 10, ["ソード・オブ・ディケイ"])]),
    10: (["1111111111",
      "1000000001",
      "1001221001",
      "1012332101",
      "1012332101",
      "1001221001",
      "1000000001",
      "1000000001",
      "1100000011",
      "1111111111"],
     [enemy("piratecaptain", "海賊船長", 160, 116, 40, 25, 55, 10, ["ソード・オブ・サンダー", "ソード・オブ・ポイズン"]),
      enemy("pirate", "海賊", 75, 116, 30, 15, 55, 10, ["ソード・オブ・アイス"]),
      enemy("pirate", "海賊", 75, 116, 30, 15, 55, 10, ["ソード・オブ・ポイズン"]),
      enemy("pirate", "海賊の砲手", 65, 76, 25, 15, 60, 10, ["アロー・オブ・ポイズン"])]),
    11: (["0000000000",
      "1100000011",
      "2211001122",
      "3321001233",
      "3321001233",
      "2211001122",
      "1100000011",
      "0000000000",
      "0001111000",
      "0000000000"],
     [enemy("fishmanchief", "半魚人の長", 205, 108, 45, 30, 50, 20, ["ソード・オブ・アイス", "アロー・オブ・アイス"]),
      enemy("fishman", "半魚人", 85, 108, 35, 20, 50, 15, ["ソード・オブ・アイス"]),
      enemy("fishman", "半魚人", 85, 108, 35, 20, 50, 15, ["ソード・オブ・アイス"]),
      enemy("fishman", "半魚人", 85, 108, 35, 20, 50, 15, ["ソード・オブ・ポイズン"]),
      enemy("fishman", "半魚人", 85, 108, 35, 20, 50, 15, ["アロー・オブ・アイス"])]),
    12: (["0000000000",
      "0000000000",
      "0000111100",
      "0001222210",
      "0012333321",
      "0012333321",
      "0001222210",
      "0000111100",
      "0000000000",
      "0000000000"],
     [enemy("archmage", "大魔術師", 265, 22, 30, 60, 50, 76, ["エクスプロージョン", "バインド"]),
      enemy("sorcerer", "魔術師", 105, 22, 25, 50, 50, 76, ["アロー・オブ・サンダー"]),
      enemy("sorcerer", "魔術師", 105, 22, 25, 50, 50, 76, ["アロー・オブ・サンダー"]),
      enemy("sorcerer", "魔術師", 105, 22, 25, 50, 50, 76, ["バインド", "アロー・オブ・サンダー"])]),
    13: (["0000000000",
      "1111111111",
      "1222222221",
      "1233333321",
      "1222222221",
      "1111111111",
      "0000000000",
      "0000000000",
      "0001111000",
      "0000000000"],
     [enemy("golemking", "大ゴーレム", 345, 94, 70, 30, 40, 10, ["アースクエイク", "ローリング・アックス"]),
      enemy("golem", "ゴーレム", 180, 86, 60, 25, 40, 10, ["アースクエイク"]),
      enemy("golem", "ゴーレム", 180, 86, 60, 25, 40, 10, ["ソード・オブ・ディケイ"])]),
    14: (["2233322000",
      "2333332100",
      "2333332100",
      "1222221000",
      "0111110000",
      "0000000000",
      "0000000000",
      "0000000111",
      "0000001221",
      "0000001221"],
     [enemy("darkcommander", "黒騎士団長", 190, 72, 60, 40, 55, 10, ["ソード・オブ・サンダー", "ソード・オブ・ディケイ"]),
      enemy("darkknight", "黒騎士", 85, 66, 50, 30, 50, 10, ["ソード・オブ・ポイズン"]),
      enemy("darkknight", "黒騎士", 85, 66, 50, 30, 50, 10, ["ソード・オブ・アイス"]),
      enemy("darkknight", "黒騎士", 85, 66, 50, 30, 50, 10, ["ソード・オブ・サンダー"])]),
    15: (["0000000000",
      "0000011100",
      "0000122210",
      "0001233321",
      "0012333321",
      "0012333321",
      "0001233210",
      "0000122100",
      "0000011000",
      "0000000000"],
     [enemy("wyvernking", "ワイバーン王", 265, 130, 50, 40, 70, 20, ["アロー・オブ・アイス", "ソード・オブ・アイス"]),
      enemy("wyvern", "ワイバーン", 105, 130, 40, 30, 70, 15, ["アロー・オブ・ディケイ"]),
      enemy("wyvern", "ワイバーン", 105, 130, 40, 30, 70, 15, ["ソード・オブ・ポイズン"]),
      enemy("wyvern", "ワイバーン", 105, 130, 40, 30, 70, 15, ["ソード・オブ・アイス"])]),
    16: (["0122222100",
      "0123333210",
      "0123333210",
      "0012222100",
      "0001111000",
      "0100000010",
      "0000000000",
      "0011001100",
      "0000000000",
      "0000000000"],
     [enemy("ghostking", "亡霊の王", 205, 26, 40, 80, 60, 54, ["アロー・オブ・ディケイ", "エクスプロージョン"]),
      enemy("ghost", "亡霊", 75, 26, 30, 60, 60, 60, ["アロー・オブ・ディケイ"]),
      enemy("ghost", "亡霊", 75, 26, 30, 60, 60, 52, ["バインド"]),
      enemy("ghost", "亡霊", 75, 26, 30, 60, 60, 60, ["アロー・オブ・ディケイ"]),
      enemy("ghost", "亡霊", 75, 26, 30, 60, 60, 52, ["アロー・オブ・サンダー"])]),
    17: (["1233210000",
      "2333321000",
      "2333321000",
      "1233210000",
      "0122100011",
      "0011000122",
      "0000001233",
      "0000001233",
      "0000000122",
      "0000000011"],
     [enemy("demongeneral", "魔将軍", 240, 66, 65, 55, 60, 30, ["ソード・オブ・サンダー", "ローリング・アックス", "アースクエイク"]),
      enemy("demon", "魔兵", 95, 44, 50, 35, 55, 15, ["ソード・オブ・ディケイ"]),
      enemy("demon", "魔兵", 95, 44, 50, 35, 55, 15, ["ソード・オブ・ポイズン"]),
      enemy("demon", "魔兵", 95, 44, 50, 35, 55, 15, ["ソード・オブ・アイス"]),
      enemy("sorcerer", "魔術師", 80, 10, 30, 55, 50, 48, ["エクスプロージョン"])]),
    18: (["0000000000",
      "0000000000",
      "0001111100",
      "0012222210",
      "0123333321",
      "0123333321",
      "0123333321",
      "0012222210",
      "0001111100",
      "0000000000"],
     [enemy("dragonking", "竜王", 265, 94, 70, 60, 60, 72, ["ソード・オブ・サンダー", "エクスプロージョン", "アースクエイク"], phy=90, wis=60),
      enemy("wyvern", "ワイバーン", 95, 66, 42, 30, 70, 15, ["アロー・オブ・ディケイ"]),
      enemy("demon", "魔兵", 105, 70, 50, 35, 55, 15, ["ソード・オブ・ポイズン"]),
      enemy("demon", "魔兵", 105, 70, 50, 35, 55, 15, ["ソード・オブ・アイス"]),
      enemy("wyvern", "ワイバーン", 95, 66, 42, 30, 70, 15, ["ソード・オブ・アイス"])]),
}


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)


def write(relative, text):
    path = os.path.join(DATA, relative)
    ensure_dir(os.path.dirname(path))
    with open(path, "wb") as f:
        f.write(sjis(text))


def main():
    for name, scenarios, grid, people in (
            ("city1", city1_scenarios(), maps.city1(), CITY1_PEOPLE),
            ("city2", city2_scenarios(), maps.city2(), CITY2_PEOPLE)):
        by_name = {s.name: s for s in scenarios}
        for _, _, _, scenario in people:
            if scenario not in by_name:
                problems.append(f"{name}: no scenario {scenario}")
        for s in scenarios:
            s.check()
            for owner, target, route, figure in s.steps:
                for x, y in route:
                    if grid.get(x, y) not in maps.WALKABLE:
                        problems.append(f"s{s.name}.txt: scene point ({x}, {y}) is blocked")
    check_cities()
    for number, (rows, enemies) in BATTLES.items():
        check_battle(number, rows, enemies)
    for key, base, name, attributes, skills in PARTY:
        check_word(name, 31, f"party {key} name")
        check_panel_text(name, PANEL_NAME_X, f"party {key} name")
        for s in skills:
            if s not in SKILL:
                problems.append(f"party {key}: no skill {s}")
            check_panel_text(s, PANEL_SKILL_X, f"party {key} skill")
    if problems:
        for p in problems:
            print("make_sample_data:", p, file=sys.stderr)
        return 1

    for name, scenarios, grid, people in (
            ("city1", city1_scenarios(), maps.city1(), CITY1_PEOPLE),
            ("city2", city2_scenarios(), maps.city2(), CITY2_PEOPLE)):
        write(f"{name}.txt", render_city(grid, people, name))
        for s in scenarios:
            write(f"s{s.name}.txt", s.render())

    write("charactersheet/first.txt", f"{len(PARTY)}\n" + "\n".join(p[0] for p in PARTY) + "\n")
    for key, base, name, attributes, skills in PARTY:
        lines = [base, name, " ".join(str(a) for a in attributes), "0", "0", str(len(skills)),
                 " ".join(str(SKILL[s]) for s in skills)]
        write(f"charactersheet/{key}-save.txt", "\n".join(lines) + "\n")
    for name in SKILLS:
        attribute, effect_lines, picture = SKILL_FILES[name]
        lines = [str(len(effect_lines)), str(attribute)]
        lines += [f"{r} {t} {f}" for r, t, f in effect_lines]
        lines.append(str(picture))
        write(f"charactersheet/skill/{name}.txt", "\n".join(lines) + "\n")
    for number, (rows, enemies) in BATTLES.items():
        lines = list(rows) + [str(len(enemies))]
        for base, name, attributes, skills in enemies:
            lines.append(f"{base} {name}")
            lines.append(" ".join(str(a) for a in attributes))
            lines.append(" ".join([str(len(skills))] + [str(SKILL[s]) for s in skills]))
        write(f"battledata/戦闘{number}.txt", "\n".join(lines) + "\n")
    write("clearstage.txt", "0\n")
    return 0


def check_cities():
    for name, grid, start, switch in (("city1", maps.city1(), (31, 12), (1, 0)),
                                      ("city2", maps.city2(), None, (0, 0))):
        if grid.width < 40 or grid.height < 30 or grid.width > 60 or grid.height > 60:
            problems.append(f"{name}: {grid.width} x {grid.height}")
        used = {t for row in grid.rows() for t in row}
        blocked = [t for t in used if t not in maps.WALKABLE]
        if len(blocked) < 10:
            problems.append(f"{name}: only {len(blocked)} blocked kinds")
        for cell in filter(None, (start, switch)):
            if grid.get(*cell) not in maps.WALKABLE:
                problems.append(f"{name}: {cell} is blocked")
    for name, people in (("city1", CITY1_PEOPLE), ("city2", CITY2_PEOPLE)):
        cells = [p[2][0] for p in people]
        for reserved in ([(31, 12), (1, 0)] if name == "city1" else [(0, 0)]):
            for conds, sprite, route, _ in people:
                if reserved in route:
                    problems.append(f"{name}: {sprite} walks over {reserved}")
        if len(set(cells)) != len(cells):
            problems.append(f"{name}: two people start on one cell")


def check_battle(number, rows, enemies):
    what = f"戦闘{number}.txt"
    if len(rows) != 10 or any(len(r) != 10 or not set(r) <= set("0123") for r in rows):
        problems.append(f"{what}: the grid is not ten rows of ten heights")
    if set("".join(rows)) != set("0123"):
        problems.append(f"{what}: not every height is used")
    for r in range(10):
        for c in range(10):
            if rows[r][c] == "3":
                near = [(rr, cc) for rr in range(r - 1, r + 2) for cc in range(c - 1, c + 2)
                        if (rr, cc) != (r, c) and 0 <= rr < 10 and 0 <= cc < 10 and rows[rr][cc] == "3"]
                if not near:
                    problems.append(f"{what}: the height-3 cell ({c}, {r}) stands alone")
    if not 1 <= len(enemies) <= 5:
        problems.append(f"{what}: {len(enemies)} enemies")
    for base, name, attributes, skills in enemies:
        check_word(name, 31, f"{what} enemy name")
        check_panel_text(name, PANEL_NAME_X, f"{what} enemy name")
        check_word(base, 31, f"{what} enemy picture")
        for s in skills:
            if s not in SKILL:
                problems.append(f"{what}: no skill {s}")
            check_panel_text(s, PANEL_SKILL_X, f"{what} skill")


if __name__ == "__main__":
    sys.exit(main())
