"""The two city maps of the sample game, painted with a few shapes.

Tile numbers 0-2 are walkable; every other tile blocks. The pictures of the tiles are drawn by
tools/picture_gen (tiles.cpp), which knows the same numbers.
"""

GRASS, ROAD, PLANKS = 0, 1, 2
WATER, TREE, PINE, WALL_WINDOW, WALL_DOOR = 3, 4, 5, 6, 7
RED_ROOF, BLUE_ROOF, STONE_WALL, FLOWERS, FENCE = 8, 9, 10, 11, 12
WELL, ROCK, FOUNTAIN, STALL, CRATES = 13, 14, 15, 16, 17
HEDGE, GREEN_ROOF, LAMP, BOAT, TOWER, GRAVE = 18, 19, 20, 21, 22, 23
GATE_TOWER = 24

WALKABLE = {GRASS, ROAD, PLANKS}

GLYPHS = {
    GRASS: ".", ROAD: ",", PLANKS: "=", WATER: "~", TREE: "T", PINE: "P",
    WALL_WINDOW: "w", WALL_DOOR: "d", RED_ROOF: "r", BLUE_ROOF: "b", STONE_WALL: "#",
    FLOWERS: "f", FENCE: "|", WELL: "o", ROCK: "R", FOUNTAIN: "F", STALL: "m",
    CRATES: "c", HEDGE: "h", GREEN_ROOF: "g", LAMP: "l", BOAT: "B", TOWER: "L", GRAVE: "+",
    GATE_TOWER: "G",
}


class Grid:
    def __init__(self, width, height, fill=GRASS):
        self.width, self.height = width, height
        self.cells = [[fill] * width for _ in range(height)]

    def set(self, x, y, tile):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.cells[y][x] = tile

    def get(self, x, y):
        return self.cells[y][x]

    def rect(self, x, y, w, h, tile):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, tile)

    def border(self, tile):
        for x in range(self.width):
            self.set(x, 0, tile)
            self.set(x, self.height - 1, tile)
        for y in range(self.height):
            self.set(0, y, tile)
            self.set(self.width - 1, y, tile)

    def house(self, x, y, w, h, roof, doors=()):
        """A house seen from above: roof rows, then its front wall with windows and doors."""
        self.rect(x, y, w, h - 1, roof)
        wall_y = y + h - 1
        for i in range(w):
            self.set(x + i, wall_y, WALL_WINDOW)
        for d in doors:
            self.set(x + d, wall_y, WALL_DOOR)

    def dots(self, points, tile):
        for x, y in points:
            self.set(x, y, tile)

    def rows(self):
        return [list(r) for r in self.cells]

    def ascii(self):
        return "\n".join("".join(GLYPHS[t] for t in row) for row in self.cells)


def city1():
    """Mizube: a walled river town.

    The gate is the road through the wall at the top-left corner, between two gate towers: the
    key 1 sets the hero down in it, on cell (1, 0), with the guard, the guardhouse and the first
    houses of the north street before him.
    """
    g = Grid(48, 36)
    g.border(STONE_WALL)
    # The gate road between its towers, and the north street.
    g.rect(1, 0, 2, 5, ROAD)
    g.set(0, 0, GATE_TOWER)
    g.set(3, 0, GATE_TOWER)
    g.rect(1, 3, 46, 2, ROAD)
    # Inside the gate: the guardhouse and a house along the street, a lamp at the gate.
    g.house(4, 1, 4, 2, RED_ROOF, doors=(1,))
    g.house(9, 1, 4, 2, BLUE_ROOF, doors=(2,))
    g.set(8, 2, FLOWERS)
    g.set(3, 1, LAMP)
    # The river and its two bridges.
    g.rect(14, 1, 2, 34, WATER)
    g.rect(14, 3, 2, 2, PLANKS)
    # West bank: a lane down to the south bridge, pines, a farm, a pond.
    g.rect(10, 5, 2, 21, ROAD)
    g.rect(1, 24, 14, 2, ROAD)
    for x, y in [(2, 6), (4, 7), (6, 6), (8, 8), (2, 9), (5, 10), (3, 12), (7, 12), (1, 14), (8, 15),
                 (2, 16), (12, 7), (12, 13), (13, 19), (12, 21), (13, 10)]:
        g.set(x, y, PINE)
    g.rect(3, 17, 6, 1, FENCE)
    g.rect(3, 22, 6, 1, FENCE)
    g.rect(3, 18, 1, 4, FENCE)
    g.rect(8, 18, 1, 3, FENCE)
    g.rect(4, 18, 4, 4, FLOWERS)
    g.rect(5, 19, 2, 2, GRASS)
    g.house(2, 13, 4, 3, RED_ROOF, doors=(1,))
    g.rect(3, 27, 7, 5, WATER)
    g.rect(2, 28, 1, 3, WATER)
    g.rect(10, 28, 1, 2, WATER)
    g.dots([(2, 27), (11, 27), (1, 32), (11, 32), (5, 33), (8, 33), (12, 30)], TREE)
    g.dots([(3, 26), (9, 32), (1, 29)], ROCK)
    g.rect(6, 27, 1, 1, PLANKS)
    g.rect(6, 26, 1, 1, GRASS)
    # East bank: the main avenue and the plaza.
    g.rect(30, 5, 2, 29, ROAD)
    g.rect(16, 10, 31, 1, ROAD)
    g.rect(24, 11, 15, 7, ROAD)
    g.set(31, 15, FOUNTAIN)
    g.dots([(24, 11), (38, 11), (24, 17), (38, 17)], LAMP)
    g.dots([(35, 12), (36, 12), (37, 12)], STALL)
    g.dots([(37, 13)], CRATES)
    g.dots([(26, 13), (26, 14)], FLOWERS)
    # Houses along the north side of the street.
    g.house(17, 5, 5, 5, RED_ROOF, doors=(2,))
    g.house(23, 6, 5, 4, BLUE_ROOF, doors=(1,))
    g.house(33, 6, 4, 4, RED_ROOF, doors=(2,))
    g.house(39, 5, 7, 5, GREEN_ROOF, doors=(3,))  # the church
    g.dots([(22, 9), (28, 8), (29, 9), (37, 9), (38, 8)], TREE)
    g.dots([(28, 6), (37, 6)], HEDGE)
    # The inn west of the plaza.
    g.house(17, 12, 6, 5, BLUE_ROOF, doors=(3,))
    g.rect(17, 17, 7, 1, ROAD)
    g.rect(20, 11, 1, 1, CRATES)
    g.rect(23, 13, 1, 4, HEDGE)
    # Houses along the south street.
    g.rect(16, 24, 31, 2, ROAD)
    g.rect(14, 24, 2, 2, PLANKS)
    g.house(17, 19, 5, 5, RED_ROOF, doors=(2,))
    g.house(23, 20, 4, 4, BLUE_ROOF, doors=(1,))
    g.house(33, 19, 5, 5, RED_ROOF, doors=(2,))
    g.house(40, 20, 6, 4, BLUE_ROOF, doors=(2,))
    g.rect(32, 18, 15, 1, GRASS)
    g.dots([(28, 19), (28, 21), (39, 19), (44, 18), (28, 23)], TREE)
    g.dots([(25, 18), (26, 18)], FLOWERS)
    g.rect(39, 12, 8, 1, HEDGE)
    g.rect(40, 13, 6, 4, GRASS)
    g.set(42, 14, WELL)
    g.dots([(40, 16), (45, 13), (45, 16)], TREE)
    # South of the south street: a garden with a pond and an orchard.
    g.rect(34, 28, 8, 4, WATER)
    g.rect(37, 28, 2, 4, PLANKS)
    g.dots([(33, 27), (42, 27), (33, 32), (42, 32)], ROCK)
    for x in range(18, 28, 3):
        for y in (28, 31):
            g.set(x, y, TREE)
    g.rect(17, 33, 12, 1, HEDGE)
    g.dots([(44, 29), (45, 31), (44, 33), (17, 27)], TREE)
    g.dots([(23, 26), (24, 26), (25, 26)], FLOWERS)
    g.dots([(32, 26), (29, 26)], LAMP)
    return g


def city2():
    """Shiokaze: a harbour town on the sea.

    The river boats from Mizube put in at the landing stage in the top-left corner: the key 2
    sets the hero down on its head, cell (0, 0), and its wooden walk leads south to the street.
    """
    g = Grid(44, 34)
    g.border(STONE_WALL)
    g.rect(1, 4, 42, 2, ROAD)
    # The river basin in the corner, open to the river beyond the map's top and left edges, with
    # the landing stage: a head across the top row and a walk down to the street.
    g.rect(0, 0, 6, 4, WATER)
    g.rect(0, 0, 3, 1, PLANKS)
    g.rect(1, 1, 1, 3, PLANKS)
    g.dots([(0, 2), (3, 2)], BOAT)
    g.rect(6, 1, 1, 3, ROAD)  # the quay beside the basin, where the cargo is set down
    g.set(6, 1, CRATES)
    g.set(6, 3, LAMP)
    # The sea along the bottom, the boardwalk and two piers with boats.
    g.rect(1, 26, 42, 7, WATER)
    g.rect(0, 26, 1, 7, WATER)
    g.rect(43, 26, 1, 7, WATER)
    g.rect(0, 33, 44, 1, WATER)
    g.rect(1, 24, 42, 2, PLANKS)
    g.rect(8, 26, 2, 5, PLANKS)
    g.rect(24, 26, 2, 6, PLANKS)
    g.dots([(7, 28), (10, 30), (23, 29), (26, 27), (26, 31), (15, 29), (33, 28)], BOAT)
    g.rect(38, 27, 5, 3, ROCK)
    g.rect(40, 25, 1, 2, PLANKS)
    g.set(40, 28, TOWER)  # the lighthouse, out on its rocks
    g.set(40, 27, PLANKS)
    # The main street down to the harbour, and the cross street.
    g.rect(20, 6, 2, 18, ROAD)
    g.rect(1, 14, 42, 2, ROAD)
    g.rect(1, 6, 2, 18, ROAD)
    g.rect(1, 22, 42, 2, ROAD)
    # The lord's mansion at the top, with its hedged garden.
    g.house(24, 6, 10, 6, RED_ROOF, doors=(5,))
    g.rect(23, 12, 12, 1, HEDGE)
    g.rect(23, 6, 1, 6, HEDGE)
    g.rect(34, 6, 1, 6, HEDGE)
    g.rect(28, 12, 2, 1, ROAD)
    g.rect(28, 13, 2, 1, ROAD)
    g.dots([(24, 13), (33, 13)], FLOWERS)
    # Warehouses by the boardwalk.
    g.house(4, 17, 6, 5, BLUE_ROOF, doors=(2, 3))
    g.house(11, 18, 6, 4, BLUE_ROOF, doors=(3,))
    g.dots([(10, 20), (10, 21), (17, 21), (18, 20)], CRATES)
    # The market by the cross street.
    g.dots([(23, 16), (25, 16), (27, 16), (29, 16)], STALL)
    g.dots([(31, 16), (23, 17)], CRATES)
    g.dots([(22, 13), (19, 13)], LAMP)
    # Houses west of the main street.
    g.house(4, 7, 5, 5, RED_ROOF, doors=(2,))
    g.house(10, 7, 4, 4, GREEN_ROOF, doors=(1,))
    g.house(15, 8, 4, 4, RED_ROOF, doors=(2,))
    g.dots([(9, 12), (14, 12), (5, 13)], TREE)
    g.set(12, 12, WELL)
    # The smithy and houses east of the market.
    g.house(24, 18, 5, 4, RED_ROOF, doors=(2,))
    g.house(30, 18, 4, 4, BLUE_ROOF, doors=(1,))
    g.dots([(29, 20), (29, 21)], CRATES)
    # The graveyard in the north-east, behind a fence.
    g.rect(36, 6, 7, 1, FENCE)
    g.rect(36, 7, 1, 6, FENCE)
    g.rect(36, 13, 3, 1, FENCE)
    g.rect(40, 13, 3, 1, FENCE)
    for x in (38, 40, 42):
        for y in (8, 10):
            g.set(x, y, GRAVE)
    g.dots([(42, 12), (37, 12)], PINE)
    # Trees and gardens around the east houses.
    g.house(36, 16, 5, 5, GREEN_ROOF, doors=(2,))
    g.dots([(35, 17), (42, 17), (42, 19), (35, 20)], TREE)
    g.dots([(3, 12), (16, 12), (17, 13)], FLOWERS)
    g.dots([(13, 16), (16, 16), (6, 16)], TREE)
    g.dots([(19, 16), (22, 20)], LAMP)
    return g


if __name__ == "__main__":
    for make in (city1, city2):
        grid = make()
        print(make.__name__, grid.width, grid.height)
        for y, line in enumerate(grid.ascii().split("\n")):
            print(f"{y:2d} {line}")
