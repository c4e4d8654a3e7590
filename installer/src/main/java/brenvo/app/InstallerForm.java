package brenvo.app;

import static brenvo.app.WindowLayout.FIXED;
import static brenvo.app.WindowLayout.FLEXIBLE;
import static brenvo.app.WindowLayout.cell;

import brenvo.installer.Launcher;
import brenvo.model.AgentConfig;
import brenvo.util.Lang;
import com.intellij.uiDesigner.core.GridConstraints;
import com.intellij.uiDesigner.core.GridLayoutManager;
import java.awt.Insets;
import javax.swing.JButton;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JProgressBar;
import javax.swing.SwingUtilities;

/** The installer window: picture, description, target line with Settings and Change Launcher, Install, progress. */
final class InstallerForm extends JFrame {
    private final App app;
    private final JLabel targetLine = new JLabel(Lang.require("window.installer.message.installingto"));
    /** What the selected launcher holds of the pack already; hidden for a first installation. */
    private final JLabel installedLine = new JLabel();

    private final JButton settingsButton = new JButton(Lang.require("window.installer.button.settings"));
    private final JButton changeButton = new JButton(Lang.require("window.installer.button.change"));
    private final JButton installButton = new JButton(Lang.require("window.installer.button.install"));
    private final JProgressBar progressBar = WindowLayout.progressBar();

    InstallerForm(App app) {
        this.app = app;
        JPanel root = new JPanel(new GridLayoutManager(7, 1, new Insets(0, 10, 10, 10), -1, -1));
        root.add(WindowLayout.picture(), WindowLayout.pictureCell(0));
        root.add(
                new JLabel(LabelText.of(Lang.require("window.installer.label.message"))),
                cell(1, 0, GridConstraints.ANCHOR_WEST, GridConstraints.FILL_NONE, FLEXIBLE, FIXED));
        root.add(WindowLayout.filler(), WindowLayout.verticalFiller(2, 0));
        root.add(targetRow(), WindowLayout.fullWidth(3));
        root.add(installedLine, cell(4, 0, GridConstraints.ANCHOR_WEST, GridConstraints.FILL_NONE, FLEXIBLE, FIXED));
        root.add(installButton, WindowLayout.fullWidth(5));
        root.add(progressBar, WindowLayout.fullWidth(6));
        installedLine.setVisible(false);
        setContentPane(root);

        changeButton.setEnabled(app.launcherInstalls.size() >= 2);
        changeButton.addActionListener(event -> {
            InstallerGui.openLauncherSelection();
            refreshTarget();
        });
        settingsButton.addActionListener(event -> InstallerGui.openSettingsDialog());
        installButton.addActionListener(event -> app.install());
        refreshTarget();

        WindowLayout.finishMainWindow(this, app);
    }

    private JPanel targetRow() {
        JPanel row = new JPanel(new GridLayoutManager(1, 4, new Insets(0, 0, 0, 0), -1, -1));
        row.add(targetLine, cell(0, 0, GridConstraints.ANCHOR_WEST, GridConstraints.FILL_NONE, FLEXIBLE, FIXED));
        row.add(WindowLayout.filler(), WindowLayout.horizontalFiller(0, 1));
        row.add(
                settingsButton,
                cell(0, 2, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_HORIZONTAL, FLEXIBLE, FIXED));
        row.add(
                changeButton,
                cell(0, 3, GridConstraints.ANCHOR_CENTER, GridConstraints.FILL_HORIZONTAL, FLEXIBLE, FIXED));
        return row;
    }

    /** The target line and Install follow the selected launcher; the settings dialog does not refresh them. */
    void refreshTarget() {
        Launcher launcher = app.selectedLauncher;
        if (launcher == null) {
            targetLine.setText(Lang.get("window.installer.message.nolauncher"));
            installButton.setEnabled(false);
        } else {
            AgentConfig preset = app.presetAgentConfig();
            targetLine.setText(Lang.get(
                    "window.installer.message.selectedlauncher",
                    preset.installDisplayName().orElse(preset.installName()),
                    launcher.toShortString()));
            installButton.setEnabled(true);
            showInstalled(launcher);
        }
    }

    /** Reads the launcher on a worker, then shows what it holds, unless another launcher was chosen meanwhile. */
    private void showInstalled(Launcher launcher) {
        installedLine.setVisible(false);
        app.installationsIn(launcher)
                .thenAccept(found -> SwingUtilities.invokeLater(() -> {
                    if (launcher.equals(app.selectedLauncher) && !found.isEmpty()) {
                        installedLine.setText(InstalledState.INSTALLED_THERE + InstalledState.describe(found));
                        installedLine.setVisible(true);
                        WindowLayout.repackOnScreen(this);
                    }
                }));
    }

    void setProgressBar(int percent) {
        progressBar.setValue(percent);
    }

    /** The Install button carries the progress message as its label. */
    void setProgressMessage(String text) {
        installButton.setText(text);
    }

    /** Install and Change Launcher off for good; Settings stays. */
    void setInstalling(boolean installing) {
        installButton.setEnabled(!installing);
        changeButton.setEnabled(!installing && app.launcherInstalls.size() >= 2);
    }

    JLabel targetLine() {
        return targetLine;
    }

    JLabel installedLine() {
        return installedLine;
    }

    JButton settingsButton() {
        return settingsButton;
    }

    JButton changeButton() {
        return changeButton;
    }

    JButton installButton() {
        return installButton;
    }

    JProgressBar progressBar() {
        return progressBar;
    }
}
