package brenvo.model;

import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.util.Optional;
import java.util.OptionalLong;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class UpdateOrderTest {
    private static SubchannelInfo info(String name, String sequence) {
        return new SubchannelInfo(
                "1.21.8",
                "0.17.2",
                "https://u.example/brenvo/",
                "",
                Optional.empty(),
                Optional.ofNullable(name),
                sequence == null ? OptionalLong.empty() : OptionalLong.of(Long.parseLong(sequence)));
    }

    /**
     * The installed subchannel (name, sequence or none), the one offered (name under which it was
     * fetched, the name and sequence it is signed with), and the refusal expected (empty: taken).
     */
    @ParameterizedTest(name = "{0}@{1} -> {2}@{4}")
    @CsvSource(
            delimiter = '|',
            nullValues = "-",
            value = {
                "v2 | 3 | v3 | v3 | 4 | ''",
                "v2 | 3 | v2 | v2 | 3 | ''",
                "v2 | - | v1 | -  | - | ''",
                "v2 | - | v1 | v1 | 2 | ''",
                "v2 | 3 | v1 | v1 | 2 | Refusing to go back from subchannel \"v2\" (sequence 3) to subchannel \"v1\" (sequence 2)",
                "v2 | 3 | v9 | v9 | 3 | Refusing to go back from subchannel \"v2\" (sequence 3) to subchannel \"v9\" (sequence 3)",
                "v2 | 3 | v4 | -  | - | Refusing to go back from subchannel \"v2\" (sequence 3) to subchannel \"v4\", whose description carries no sequence",
                "v2 | - | v9 | v1 | 1 | The description fetched for subchannel \"v9\" is signed for subchannel \"v1\"",
            })
    void anInstallationNeverMovesBack(
            String installedName,
            String installedSequence,
            String offered,
            String signedName,
            String offeredSequence,
            String refusal) {
        AgentConfig installed = new AgentConfig(
                "velmora", Optional.empty(), installedName, info(installedName, installedSequence), Optional.empty());
        SubchannelInfo latest = info(signedName, offeredSequence);
        if (refusal.isEmpty()) {
            assertDoesNotThrow(() -> UpdateOrder.checkMove(installed, offered, latest));
        } else {
            assertEquals(
                    refusal,
                    assertThrows(SecurityException.class, () -> UpdateOrder.checkMove(installed, offered, latest))
                            .getMessage());
        }
    }
}
